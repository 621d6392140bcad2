/*
 * Registers the mesh, material and colour fields, and joins the scene's renderer on enabling and
 * leaves it again on disabling.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/render/Renderer.hpp"

namespace pt {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material_);
    t.Field("color", &MeshRenderer::color);
}

void MeshRenderer::OnEnable() { scene().renderer().Join(*this); }
void MeshRenderer::OnDisable() { scene().renderer().Leave(*this); }

} // namespace pt
