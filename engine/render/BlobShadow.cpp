#include "engine/render/BlobShadow.hpp"

#include <algorithm>

#include "engine/physics/Physics.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Object.hpp"

namespace pt {

namespace {
// The ray starts this far above the origin, so feet that sink a little into a slope still find it.
constexpr float kLookFrom = 0.25f;
} // namespace

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
    t.Field("radius", &BlobShadow::radius);
    t.Field("opacity", &BlobShadow::opacity);
    t.Field("height", &BlobShadow::height);
    t.Field("offset", &BlobShadow::offset);
    t.Field("reach", &BlobShadow::reach);
    t.Field("fadeHeight", &BlobShadow::fadeHeight);
}

void BlobShadow::OnEnable() {
    OnLateUpdate();  // a shadow shown mid-air is on the ground from its first picture
    scene().renderer().Join(*this);
}
void BlobShadow::OnDisable() { scene().renderer().Leave(*this); }

void BlobShadow::OnLateUpdate() {
    const Vec3 feet = transform().position() + offset;
    QueryOptions query;
    query.ignore = object().handle();  // the character's own capsule is not its ground
    auto hit = scene().physics().Raycast(feet + Vec3{0, kLookFrom, 0}, {0, -1, 0}, reach + kLookFrom, query);
    grounded_ = hit.has_value();
    groundY_ = hit ? hit->point.y : feet.y;
    const float above = std::max(0.0f, feet.y - groundY_);
    rise_ = fadeHeight > 0 ? std::clamp(above / fadeHeight, 0.0f, 1.0f) : 0.0f;
}

Vec3 BlobShadow::groundCentre() const {
    const Vec3 feet = transform().position() + offset;
    return {feet.x, (grounded_ ? groundY_ : feet.y) + height, feet.z};
}

} // namespace pt
