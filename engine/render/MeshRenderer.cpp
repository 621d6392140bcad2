#include "engine/render/MeshRenderer.hpp"

namespace pt {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material_);
    t.Field("color", &MeshRenderer::color);
}

} // namespace pt
