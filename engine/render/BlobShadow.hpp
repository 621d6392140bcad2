#pragma once
// A soft round shadow on the ground under a character: a dark disc drawn flat on what lies below
// the object, fading toward its rim. A ray goes down from a little above the object's origin; the
// disc lies `height` above where it meets a solid collider, so a jumping kitten's shadow stays on
// the ground and shrinks and fades as it rises. With nothing solid below (a menu's backdrop has no
// colliders) the disc lies at the origin, which is taken to be at the feet.
// The ground is looked for when the disc is asked for (the renderer asks after everything has
// moved), at most once a frame unless the object moves again: a shadow nobody draws (headless, a
// box on a shelf) costs nothing per frame.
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

    // Where the disc lies this frame, its radius and darkness (for the renderer and tests).
    Vec3 groundCentre() const;
    float shownRadius() const { return radius * (1 - 0.5f * Look().rise); }
    float shownOpacity() const { return opacity * (1 - Look().rise); }

private:
    template <class>
    friend class DrawSet;
    struct Ground {
        bool grounded = false;  // the look down found something solid
        float y = 0;
        float rise = 0;         // 0 on the ground .. 1 at fadeHeight and above
    };
    // This frame's look down from where the feet are now (made on the first ask).
    const Ground& Look() const;
    int drawSlot_ = -1;
    mutable Ground ground_;
    mutable uint64_t lookFrame_ = 0;  // the frame of the last look; 0: none yet
    mutable Vec3 lookFeet_{};         // where the feet were for it
};

} // namespace pt
