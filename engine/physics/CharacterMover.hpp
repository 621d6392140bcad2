#pragma once
// The capsule character mover: an upright capsule moved only by Move(displacement). It slides along
// what it touches, climbs steps up to `stepOffset`, treats slopes steeper than `slopeLimit` as
// walls, keeps `skinWidth` away from surfaces and `personalSpace` more from other characters,
// and never steps up onto another character. Physics does not move it: callers apply their
// own gravity. It takes part in the world like a kinematic body (zones see it, casts hit it,
// dynamic bodies bump into it), and touching a dynamic body starts a contact on both. A mover whose
// object is moved by setting its position simply follows.
#include <cstdint>

#include "engine/physics/Collider.hpp"

namespace pt {

enum CollisionFlags : uint8_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

class CharacterMover : public Collider {
public:
    float height = 2.0f;
    float radius = 0.5f;
    // center (from Collider): the capsule's middle relative to the object's position
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    // m kept clear of other characters beyond the capsule: a long body (a kitten's head reaches
    // well ahead of its round capsule) then stops before it runs into another's.
    float personalSpace = 0;

    static void Describe(TypeBuilder<CharacterMover>& t);
    ColliderShape Shape() const override;

    // Moves by the displacement (world units, world axes) as far as the world allows, sliding
    // along surfaces; returns what the capsule touched on the way.
    CollisionFlags Move(Vec3 displacement);
    // The last move touched something beneath the capsule.
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return static_cast<CollisionFlags>(flags_); }
    // The velocity of the last move (displacement actually travelled over the frame time).
    Vec3 velocity() const { return velocity_; }

private:
    uint8_t flags_ = CollisionNone;
    Vec3 velocity_{};
};

} // namespace pt
