#pragma once
// The physics service of a scene (scene().physics()): keeps the colliders and bodies of shown
// objects in a Bullet world, steps it by the frame's game time, and delivers what happened.
//
// Each frame, in the physics phase: colliders shown or changed since the last frame enter the
// world, static and kinematic colliders and movers take their transforms, dynamic bodies that code
// moved are placed there, the world steps (at time scale 0 it only looks for overlaps), dynamic
// bodies write their transforms back, and then zone entries and exits and contact starts are handed
// to every enabled component of both objects. Nothing of the game runs inside Bullet.
//
// Zones: a trigger collider reports an entry when another collider starts to overlap it and an
// exit when the overlap ends, once each. At least one of the two must be able to move (a body or a
// character mover), so level geometry never "enters" a zone; two zones see each other under the
// same rule. A collider that leaves the world (hidden, disabled, removed) ends its overlaps
// silently: no exit, and nothing more from it.
// Contacts: a contact start when two solid colliders begin to touch and one of them is a dynamic
// body (a character mover running into a dynamic body counts); a lasting contact gives nothing more.
//
// Casts report the first collider along the way. They skip trigger colliders and hidden objects
// unless the options ask for them, and `ignore` passes through an object and its children (the
// caster's own capsule). A cast that starts inside a collider does not report that collider: rays
// and sweeps only see surfaces they cross going in.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/BulletWorld.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

class ComponentRegistry;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};       // of the surface hit, pointing back toward the caster
    float distance = 0;  // from the origin along the direction (the sphere's centre for a sphere cast)
    Collider* collider = nullptr;
    ObjectHandle object;
};

struct QueryOptions {
    bool includeTriggers = false;
    bool includeHidden = false;
    ObjectHandle ignore;  // this object's colliders and its children's are passed through
};

class Physics : public Service {
public:
    explicit Physics(Scene& scene);
    ~Physics() override;

    void OnPhysicsPhase() override;
    // "bodies N" for the debug overlay.
    bool OverlayLine(char* line, size_t size) const override;

    // direction need not be normalised; a zero direction or length finds nothing.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float length, const QueryOptions& options = {});
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float reach,
                                         const QueryOptions& options = {});
    std::optional<RaycastHit> Linecast(Vec3 from, Vec3 to, const QueryOptions& options = {});

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);
    // Colliders in the world now (for tests and tools).
    size_t CollidersInWorld() const;
    // Dynamic bodies in the world that Bullet has not put to sleep (for tests and benchmarks).
    size_t BodiesAwake() const;
    // Bullet objects made so far: every collider and body gets one at the first step after it is
    // made, shown or hidden, and keeps it while it is hidden and shown again (for tests).
    size_t BulletObjectsMade() const { return world_->objectsMade(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterMover;

    enum class Kind : uint8_t { Static, Kinematic, Part, Mover };
    struct Entry;
    struct Body;
    struct Contact;
    struct PairEvent;
    struct AcceptContext;

    // ---- used by the components
    int AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void SetColliderActive(Collider& c, bool active);
    void RefreshCollider(Collider& c);
    bool ColliderInWorld(const Collider& c) const;
    int AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void SetBodyActive(Rigidbody& rb, bool active);
    void AddImpulse(Rigidbody& rb, Vec3 worldImpulse);
    Vec3 BodyVelocity(const Rigidbody& rb) const;
    Vec3 BodyAngularVelocity(const Rigidbody& rb) const;
    void SetBodyVelocity(Rigidbody& rb, Vec3 v);
    // The character mover's queries: its own object is passed through, triggers are.
    std::optional<RaycastHit> SweepCapsule(Vec3 from, Vec3 to, float radius, float height, const Object& self, int& entry,
                                           bool charactersOnly = false);
    Vec3 PushOutCapsule(Vec3 centre, float radius, float height, const Object& self);
    void PlaceMover(CharacterMover& m);
    void NoteMoverTouch(const CharacterMover& mover, int other, Vec3 point, Vec3 normal);

    // ---- building and the frame
    // Takes what changed into the world, and makes what was made hidden.
    void Flush();
    void Rebuild();
    // The Bullet objects of colliders and bodies made on hidden objects (a level's, which its
    // opening shows later), made out of the world, so that showing one takes them up as they are.
    void MakeHidden();
    // What a collider becomes: `body` is its attached body when that is in play.
    static Kind KindOf(const Collider& c, const Rigidbody* body, const ColliderShape& shape, bool moved);
    static BulletWorld::Role RoleOf(Kind kind, bool trigger);
    void MarkDirty(int entry);
    void MarkBodyDirty(int body);
    void MarkObjectCollidersDirty(Object& o);
    void Build(int entry);
    void BuildBody(int body);
    void Withdraw(int entry, bool purge = true);
    void WithdrawBody(int body);
    void Purge(int entry);
    void PoseOf(const Entry& e, Vec3& position, Quat& rotation) const;
    void SyncFollower(int entry);
    void CollectPairs();
    bool Live(int entry, uint32_t generation) const;
    bool Resting(int entry, uint32_t generation) const;
    void DeliverSide(const PairEvent& ev, bool toA);
    void Deliver();
    static bool Accept(const void* context, int user);
    std::optional<RaycastHit> Cast(Vec3 from, Vec3 direction, float length, float radius, const QueryOptions& options);

    Vec3 gravity_{0, -9.81f, 0};  // before world_, which is made with it
    std::unique_ptr<BulletWorld> world_;
    std::vector<Entry> entries_;
    std::vector<int> freeEntries_;
    std::vector<Body> bodies_;
    std::vector<int> freeBodies_;
    std::vector<int> dirtyEntries_;
    std::vector<int> dirtyBodies_;
    std::vector<int> followers_;      // entries in the world that take their transform each frame
    std::vector<int> dynamicBodies_;  // bodies in the world that write their transform back
    std::vector<int> awake_;          // of those, the ones awake after this frame's step
    std::vector<Contact> moverTouches_;  // movers' touches of dynamic bodies since the last step
    std::vector<Contact> previous_;      // pairs touching after the last step, sorted by key
    std::vector<Contact> current_;
    std::vector<Contact> scratch_;
    std::vector<uint64_t> order_;
    std::vector<PairEvent> events_;
    std::vector<int> flushBodies_;  // Flush's list of the bodies it rebuilds
    std::vector<int> unmade_;       // colliders made since the last Flush, for MakeHidden
    std::vector<int> unmadeBodies_;
    std::vector<BulletWorld::Part> partsScratch_;  // a body's parts while it is made
};

void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace pt
