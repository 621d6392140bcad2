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

void BlobShadow::OnEnable() { scene().renderer().Join(*this); }
void BlobShadow::OnDisable() { scene().renderer().Leave(*this); }

const BlobShadow::Ground& BlobShadow::Look() const {
    const Vec3 feet = transform().position() + offset;
    // Frame counts start at 1 with the first step, so a shadow asked before any frame looks too.
    const uint64_t frame = scene().time().frameCount + 1;
    if (frame == lookFrame_ && feet == lookFeet_) return ground_;
    lookFrame_ = frame;
    lookFeet_ = feet;
    QueryOptions query;
    query.ignore = object().handle();  // the character's own capsule is not its ground
    auto hit = scene().physics().Raycast(feet + Vec3{0, kLookFrom, 0}, {0, -1, 0}, reach + kLookFrom, query);
    ground_.grounded = hit.has_value();
    ground_.y = hit ? hit->point.y : feet.y;
    const float above = std::max(0.0f, feet.y - ground_.y);
    ground_.rise = fadeHeight > 0 ? std::clamp(above / fadeHeight, 0.0f, 1.0f) : 0.0f;
    return ground_;
}

Vec3 BlobShadow::groundCentre() const {
    const Ground& g = Look();
    const Vec3 feet = lookFeet_;
    return {feet.x, (g.grounded ? g.y : feet.y) + height, feet.z};
}

} // namespace pt
