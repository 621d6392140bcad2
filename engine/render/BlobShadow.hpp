#pragma once
// A soft round shadow on the ground under a character: a dark disc drawn flat on what lies below
// the object, fading toward its rim. Each frame (late, after everything has moved) a ray goes
// down from a little above the object's origin; the disc lies `height` above where it meets a
// solid collider, so a jumping kitten's shadow stays on the ground and shrinks and fades as it
// rises. With nothing solid below (a menu's backdrop has no colliders) the disc lies at the
// origin, which is taken to be at the feet.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class BlobShadow : public Component {
public:
    float radius = 0.5f;     // metres, on the ground right under the feet
    float opacity = 0.5f;    // darkness at the centre, 0..1
    float height = 0.02f;    // above the ground, so the disc does not flicker into it
    Vec3 offset{};           // world-space shift of the centre (a long body's middle)
    float reach = 20;        // metres below the origin that the ground is looked for
    float fadeHeight = 3;    // metres above the ground at which the shadow is gone

    static void Describe(TypeBuilder<BlobShadow>& t);

    // In the renderer's draw list while enabled on a shown object.
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    // Where the disc lies this frame, its radius and darkness (for the renderer and tests).
    Vec3 groundCentre() const;
    float shownRadius() const { return radius * (1 - 0.5f * rise_); }
    float shownOpacity() const { return opacity * (1 - rise_); }

private:
    template <class>
    friend class DrawSet;
    int drawSlot_ = -1;
    bool grounded_ = false;  // the last look down found something solid
    float groundY_ = 0;
    float rise_ = 0;         // 0 on the ground .. 1 at fadeHeight and above
};

} // namespace pt
