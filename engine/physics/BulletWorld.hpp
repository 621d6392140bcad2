#pragma once
// The one door to Bullet: collision objects, the dynamics world, its step and its queries, in the
// engine's own types. Only BulletWorld.cpp includes Bullet. Objects are numbered; each carries the
// number of the Physics service's record ("user") so hits and touches can be traced back.
#include <memory>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

class BulletWorld {
public:
    // What an object is in the world; it decides which others it meets (see the mask table in the
    // .cpp): level geometry never meets level geometry, zones only meet what can move.
    enum class Role : uint8_t { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic, Mover, Ghost };

    struct Part {
        ColliderShape shape;
        Vec3 scale{1, 1, 1};
        Vec3 offset{};  // position in the object's frame (compound parts)
    };
    struct Material {
        float mass = 1;
        float friction = 0.5f;
        float bounciness = 0;
        bool freezeRotation = false;
        bool useGravity = true;
    };
    struct Hit {
        Vec3 point{};
        Vec3 normal{};
        float fraction = 0;
        int user = -1;
    };
    // Two objects touching (or nearly) after a step; normal points from b toward a; distance is
    // the closest point's, negative when they overlap.
    struct Touch {
        int a = -1, b = -1;
        Vec3 point{};
        Vec3 normal{};
        float distance = 0;
    };
    // A filter for queries: true to let the object with this user number count.
    using Accept = bool (*)(const void* context, int user);

    explicit BulletWorld(Vec3 gravity);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Makes an object out of the world. Dynamic objects take all parts (a compound when more than
    // one, or none for a shapeless body that meets nothing); the others take parts[0]. `owner` is
    // the caller's number for a dynamic body, as awakeBodies() lists it.
    int Create(Role role, const Part* parts, int count, const Material& material, Vec3 position, Quat rotation, int user,
               int owner = -1);
    void Destroy(int id);
    // True when the object was made from exactly these (a withdrawn object is taken up again as it
    // is rather than made anew: showing an object asks for no memory).
    bool Matches(int id, Role role, const Part* parts, int count, const Material& material) const;
    // A withdrawn object placed at a pose, answering to `user`; a dynamic body at rest, as one
    // just made.
    void Reset(int id, Vec3 position, Quat rotation, int user);
    void Insert(int id);
    void Withdraw(int id);
    bool inWorld(int id) const;
    // Objects made so far (for tests: showing an object again makes none).
    size_t objectsMade() const { return made_; }

    void SetPose(int id, Vec3 position, Quat rotation);
    void GetPose(int id, Vec3& position, Quat& rotation) const;
    // A dynamic body Bullet has put to sleep has not moved since it fell asleep.
    bool awake(int id) const;
    Vec3 Velocity(int id) const;
    Vec3 AngularVelocity(int id) const;
    void SetVelocity(int id, Vec3 v);
    void ApplyImpulse(int id, Vec3 impulse);
    void SetGravity(Vec3 g);

    // Steps by dt in fixed substeps; with dt 0 only finds overlaps. Touches are gathered after
    // every substep, so a brief touch between two frames is not lost.
    void Step(float dt);
    const std::vector<Touch>& touches() const { return touches_; }
    // Resting: asleep in Bullet since before the last step began, and neither made, put in the
    // world nor moved by hand since then. Bullet does not look at a pair of resting objects, so
    // their contacts are what they were; when restingPairsSkipped(), the last step's touches
    // leave such pairs out and the caller keeps what it had for them.
    bool resting(int id) const;
    bool restingPairsSkipped() const;
    // The owners of the dynamic bodies awake after the last step (sleeping ones have not moved).
    const std::vector<int>& awakeBodies() const { return awakeBodies_; }

    bool RayCast(Vec3 from, Vec3 to, Accept accept, const void* context, Hit& hit) const;
    bool SphereSweep(Vec3 from, Vec3 to, float radius, Accept accept, const void* context, Hit& hit) const;
    // An upright capsule (height end to end) swept from one centre to another.
    bool CapsuleSweep(Vec3 from, Vec3 to, float radius, float height, Accept accept, const void* context, Hit& hit) const;
    // The same casts against one object only, in the world or not (hidden objects).
    bool RayCastOne(int id, Vec3 from, Vec3 to, Hit& hit) const;
    bool SphereSweepOne(int id, Vec3 from, Vec3 to, float radius, Hit& hit) const;
    // How far to move an upright capsule at this centre to leave the solids it overlaps (zero when
    // it overlaps nothing).
    Vec3 CapsulePushOut(Vec3 centre, float radius, float height, Accept accept, const void* context) const;

    struct Impl;

private:
    void GatherTouches();
    // Counts the object as awake through the next step (made, put in, moved or pushed by hand).
    void Stir(int id);
    std::unique_ptr<Impl> impl_;
    std::vector<Touch> touches_;
    std::vector<int> awakeBodies_;
    size_t made_ = 0;
};

} // namespace pt
