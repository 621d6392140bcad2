#include "engine/physics/CharacterMover.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void CharacterMover::Describe(TypeBuilder<CharacterMover>& t) {
    t.Field("height", &CharacterMover::height);
    t.Field("radius", &CharacterMover::radius);
    t.Field("center", &CharacterMover::center);
    t.Field("skinWidth", &CharacterMover::skinWidth);
    t.Field("stepOffset", &CharacterMover::stepOffset);
    t.Field("slopeLimit", &CharacterMover::slopeLimit);
    t.Field("personalSpace", &CharacterMover::personalSpace);
}

ColliderShape CharacterMover::Shape() const { return ColliderShape::Capsule(radius, height); }

// Collide and slide in three passes, each a series of Bullet capsule sweeps: up (the upward part of
// the displacement plus the step), sideways (sliding along walls; walls never lift the capsule),
// down (the downward part plus the step taken back). Every sweep reaches a skin width further than
// the motion and stops a skin width short of what it meets, so the capsule rests just clear of the
// ground and a small downward motion still finds it.
CollisionFlags CharacterMover::Move(Vec3 displacement) {
    velocity_ = {};
    if (!isActiveAndEnabled()) {
        flags_ = CollisionNone;
        return CollisionNone;
    }
    Physics& physics = scene().physics();
    physics.Flush();
    const Object& self = object();
    const Vec3 scale = transform().lossyScale();
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    const float h = std::max(height * std::abs(scale.y), 2 * r);
    const float skin = std::max(skinWidth, 1e-3f);
    const float space = std::max(personalSpace, 0.0f);
    const float minWalkableY = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDegToRad) - 1e-4f;
    const Vec3 start = transform().position();
    const Vec3 offset = Scale(scale, center);
    const bool wasGrounded = isGrounded();

    Vec3 c = start + offset;
    // Something moved into the capsule since the last move (a creature, a box): step out first,
    // or every sweep would start inside it.
    c += physics.PushOutCapsule(c, r, h, self);

    // The ground the move starts from is a skin width below the capsule.
    const float highestStep = c.y - h / 2 - skin + std::max(stepOffset, 0.0f) + 1e-3f;
    uint8_t flags = CollisionNone;
    enum class Pass { Up, Side, Down };
    bool landed = false;  // the down pass stopped on walkable ground
    bool metMover = false;  // the side pass ran into another character
    auto slide = [&](Vec3 motion, Pass pass) {
        for (int round = 0; round < 4; ++round) {
            float len = motion.Length();
            if (len < 1e-6f) return;
            Vec3 dir = motion / len;
            int entry = -1;
            auto hit = physics.SweepCapsule(c, c + dir * (len + skin), r, h, self, entry);
            if (pass == Pass::Side && space > 0) {
                // The wider capsule meets other characters only; the nearer of the two stops us.
                int other = -1;
                auto near = physics.SweepCapsule(c, c + dir * (len + skin), r + space, h + 2 * space, self, other, true);
                if (near && (!hit || near->distance < hit->distance)) {
                    hit = near;
                    entry = other;
                }
            }
            if (!hit) {
                c += motion;
                return;
            }
            float travel = std::clamp(hit->distance - skin, 0.0f, len);
            c += dir * travel;
            physics.NoteMoverTouch(*this, entry, hit->point, hit->normal);
            if (pass == Pass::Side && dynamic_cast<const CharacterMover*>(hit->collider)) metMover = true;
            Vec3 n = hit->normal;
            bool walkable = n.y >= minWalkableY;
            if (pass == Pass::Down && !walkable && n.y > 0 && hit->point.y <= highestStep) {
                // The rounded bottom resting on an edge (a step's rim) gets the edge's direction as
                // its normal; the surface just past the edge tells whether it is ground. A rim
                // higher than a step above where the move began is a wall's top, not ground.
                Vec3 out{hit->point.x - c.x, 0, hit->point.z - c.z};
                Vec3 probe = hit->point + out.Normalized() * 0.02f + Vec3{0, 0.05f, 0};
                QueryOptions own;
                own.ignore = self;
                auto ground = physics.Raycast(probe, -Vec3::Up(), 0.1f, own);
                walkable = ground && ground->normal.y >= minWalkableY;
            }
            if (pass == Pass::Up) {
                flags |= CollisionAbove;
                return;
            }
            if (walkable) flags |= CollisionBelow;
            else if (n.y < -0.5f) flags |= CollisionAbove;
            else flags |= CollisionSides;
            if (pass == Pass::Down && walkable) {
                landed = true;
                return;
            }
            Vec3 rest = dir * (len - travel);
            Vec3 plane = n;
            if (pass == Pass::Side) {
                // Sideways the mover never rides up what it meets (a rounded bottom would climb
                // any edge); slopes and steps are climbed by the step taken in the up pass.
                plane.y = 0;
                plane = plane.Normalized();
                if (plane == Vec3{}) return;
            }
            motion = rest - plane * Dot(rest, plane);
            if (pass == Pass::Down && motion.y > 0) motion.y = 0;
        }
    };

    const Vec3 horizontal{displacement.x, 0, displacement.z};
    const float up = std::max(displacement.y, 0.0f);
    const float down = std::max(-displacement.y, 0.0f);
    // The step is taken only from the ground; the skin is part of it, so a step of exactly
    // stepOffset is the highest one climbed.
    const float step = wasGrounded && horizontal.LengthSquared() > 1e-12f ? std::max(stepOffset - skin, 0.0f) : 0.0f;

    const float before = c.y;
    if (up + step > 0) slide({0, up + step, 0}, Pass::Up);
    float stepTaken = std::clamp(c.y - before - up, 0.0f, step);
    if ((flags & CollisionAbove) && up == 0) flags &= ~CollisionAbove;  // only the step met a ceiling

    Vec3 beforeSide = c;
    const uint8_t upFlags = flags;
    slide(horizontal, Pass::Side);
    if (metMover && stepTaken > 0) {
        // Another character is no step: raised by it, the rounded bottom would ride up the other's
        // rounded back and over it. The two meet at the height the move began.
        c = beforeSide - Vec3{0, stepTaken, 0};
        beforeSide = c;
        stepTaken = 0;
        flags = upFlags;
        slide(horizontal, Pass::Side);
    }
    const uint8_t sideFlags = flags;
    if (down + stepTaken > 0) slide({0, -(down + stepTaken), 0}, Pass::Down);

    // A step may not carry the mover onto ground steeper than its slope limit.
    if (stepTaken > 0 && !landed && c.y > start.y + offset.y + 1e-4f) {
        c = beforeSide;
        flags = sideFlags | CollisionSides;
        landed = false;
        slide({0, -(down + stepTaken), 0}, Pass::Down);
    }

    Vec3 position = c - offset;
    transform().SetPosition(position);
    float dt = deltaTime();
    if (dt > 0) velocity_ = (position - start) / dt;
    flags_ = flags;
    physics.PlaceMover(*this);
    return static_cast<CollisionFlags>(flags);
}

} // namespace pt
