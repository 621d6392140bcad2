#include "engine/render/BlobShadow.hpp"

namespace pt {

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
    t.Field("radius", &BlobShadow::radius);
    t.Field("opacity", &BlobShadow::opacity);
    t.Field("height", &BlobShadow::height);
    t.Field("offset", &BlobShadow::offset);
}

} // namespace pt
