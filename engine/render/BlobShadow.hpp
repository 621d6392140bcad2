#pragma once
// A soft round shadow on the ground under a character: a dark disc drawn flat at the height of
// the object's origin plus `height`, fading toward its rim. The object's origin is taken to be at
// its feet, so the disc stays under the character as it walks.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class BlobShadow : public Component {
public:
    float radius = 0.5f;     // metres
    float opacity = 0.5f;    // darkness at the centre, 0..1
    float height = 0.02f;    // above the origin, so the disc does not flicker into the ground
    Vec3 offset{};           // world-space shift of the centre (a long body's middle)

    static void Describe(TypeBuilder<BlobShadow>& t);

    // In the renderer's draw list while enabled on a shown object.
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class>
    friend class DrawSet;
    int drawSlot_ = -1;
};

} // namespace pt
