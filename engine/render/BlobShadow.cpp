#include "engine/render/BlobShadow.hpp"

#include "engine/render/Renderer.hpp"

namespace pt {

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
    t.Field("radius", &BlobShadow::radius);
    t.Field("opacity", &BlobShadow::opacity);
    t.Field("height", &BlobShadow::height);
    t.Field("offset", &BlobShadow::offset);
}

void BlobShadow::OnEnable() { scene().renderer().Join(*this); }
void BlobShadow::OnDisable() { scene().renderer().Leave(*this); }

} // namespace pt
