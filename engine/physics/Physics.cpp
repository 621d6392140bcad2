#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/physics/BulletWorld.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/runtime/Object.hpp"

namespace pt {

Physics& Scene::physics() { return GetService<Physics>(); }

namespace {
// A pair closer than this starts touching; once touching it stays so up to kKeepDistance, so a
// box settling on the ground does not start contact after contact.
constexpr float kStartDistance = 0.005f;
constexpr float kKeepDistance = 0.025f;

uint64_t KeyOf(int a, int b) { return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b); }
}  // namespace

struct Physics::Entry {
    Collider* collider = nullptr;  // null: a free slot
    const Transform* transform = nullptr;  // the collider's object's, read every frame
    uint32_t generation = 0;
    int bullet = -1;  // own Bullet object (not for parts of a dynamic body)
    int body = -1;    // the dynamic body this is a part of
    Kind kind = Kind::Static;
    bool trigger = false;
    bool active = false;  // shown and enabled
    bool dirty = false;   // waiting in dirtyEntries_
    bool inWorld = false;
    bool moved = false;  // a static collider that moved once: from then on kinematic
    int followerSlot = -1;
    Vec3 scaledCenter{};
    Vec3 lastPosition{};
    Quat lastRotation{};
};

struct Physics::Body {
    Rigidbody* rb = nullptr;  // null: a free slot
    Transform* transform = nullptr;  // the body's object's, read and written every frame
    int bullet = -1;          // dynamic bodies only
    bool active = false;
    bool dirty = false;
    bool inWorld = false;
    bool builtKinematic = false;
    // Its Bullet object is kept from before (it was hidden, or is being made again): the next
    // build takes it up if nothing about it changed, but as a new body, at rest.
    bool kept = false;
    int dynamicSlot = -1;
    Vec3 offset{};  // a single part's centre from the object's position (object frame, scaled)
    Vec3 lastPosition{};  // the object's transform as last written back
    Quat lastRotation{};
    Vec3 pendingImpulse{};
    Vec3 pendingVelocity{};
    bool hasPendingVelocity = false;
};

struct Physics::Contact {
    uint64_t key = 0;
    int a = -1, b = -1;  // a < b
    uint32_t ga = 0, gb = 0;
    Vec3 point{};
    Vec3 normal{};  // from b toward a
    float distance = 0;
    bool zone = false;
};

struct Physics::PairEvent {
    enum Type : uint8_t { Enter, Exit, Touch } type = Enter;
    int a = -1, b = -1;
    uint32_t ga = 0, gb = 0;
    Vec3 point{};
    Vec3 normal{};
};

struct Physics::AcceptContext {
    const Physics* physics;
    const Object* ignore;
    bool triggers;
    bool charactersOnly = false;  // only other character movers count
};

Physics::Physics(Scene& scene) : Service(scene), world_(std::make_unique<BulletWorld>(gravity_)) {
    // Room for the touches of a busy level, so a frame with more of them than any before it
    // does not ask for memory (more than this grows the lists once, and they keep their room).
    constexpr size_t kTouches = 256;
    for (auto* list : {&moverTouches_, &previous_, &current_, &scratch_}) list->reserve(kTouches);
    order_.reserve(kTouches);
    events_.reserve(kTouches);
}

Physics::~Physics() {
    // Components outliving their scene's physics let go of it here.
    for (Entry& e : entries_)
        if (e.collider) e.collider->entry_ = -1;
    for (Body& b : bodies_)
        if (b.rb) b.rb->entry_ = -1;
}

void Physics::SetGravity(Vec3 g) {
    gravity_ = g;
    world_->SetGravity(g);
}

size_t Physics::CollidersInWorld() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (e.collider && e.inWorld) ++n;
    return n;
}

size_t Physics::BodiesAwake() const {
    size_t n = 0;
    for (int b : dynamicBodies_) n += world_->awake(bodies_[static_cast<size_t>(b)].bullet);
    return n;
}

// ---- records

int Physics::AddCollider(Collider& c) {
    int i;
    if (!freeEntries_.empty()) {
        i = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        i = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[static_cast<size_t>(i)];
    uint32_t g = e.generation + 1;
    e = Entry{};
    e.generation = g;
    e.collider = &c;
    e.transform = &c.object().transform;
    unmade_.push_back(i);
    return i;
}

void Physics::RemoveCollider(Collider& c) {
    int i = c.entry_;
    if (i < 0) return;
    Withdraw(i);
    Entry& e = entries_[static_cast<size_t>(i)];
    if (e.bullet >= 0) world_->Destroy(e.bullet);
    if (e.body >= 0) MarkBodyDirty(e.body);
    e.bullet = -1;
    e.collider = nullptr;
    ++e.generation;
    freeEntries_.push_back(i);
    c.entry_ = -1;
}

void Physics::SetColliderActive(Collider& c, bool active) {
    int i = c.entry_;
    if (i < 0) return;
    entries_[static_cast<size_t>(i)].active = active;
    // Out at once; a hidden collider keeps its Bullet object for casts that ask for hidden ones.
    // In again when next needed, built afresh: fields set by code after Add<>() count.
    if (!active) Withdraw(i);
    else MarkDirty(i);
}

void Physics::RefreshCollider(Collider& c) {
    if (c.entry_ >= 0) MarkDirty(c.entry_);
}

bool Physics::ColliderInWorld(const Collider& c) const {
    if (c.entry_ < 0) return false;
    const Entry& e = entries_[static_cast<size_t>(c.entry_)];
    return e.inWorld && !e.dirty;
}

int Physics::AddBody(Rigidbody& rb) {
    int i;
    if (!freeBodies_.empty()) {
        i = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        i = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
    }
    bodies_[static_cast<size_t>(i)] = Body{};
    bodies_[static_cast<size_t>(i)].rb = &rb;
    bodies_[static_cast<size_t>(i)].transform = &rb.object().transform;
    unmadeBodies_.push_back(i);
    return i;
}

void Physics::RemoveBody(Rigidbody& rb) {
    int b = rb.entry_;
    if (b < 0) return;
    WithdrawBody(b);
    Body& body = bodies_[static_cast<size_t>(b)];
    if (body.bullet >= 0) world_->Destroy(body.bullet);
    body.bullet = -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].collider && entries_[i].body == b) {
            entries_[i].body = -1;
            MarkDirty(static_cast<int>(i));
        }
    if (body.dirty) dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), b), dirtyBodies_.end());
    body = Body{};
    freeBodies_.push_back(b);
    rb.entry_ = -1;
    MarkObjectCollidersDirty(rb.object());
}

void Physics::SetBodyActive(Rigidbody& rb, bool active) {
    int b = rb.entry_;
    if (b < 0) return;
    bodies_[static_cast<size_t>(b)].active = active;
    if (!active) WithdrawBody(b);
    MarkBodyDirty(b);
}

void Physics::AddImpulse(Rigidbody& rb, Vec3 impulse) {
    if (rb.entry_ < 0 || rb.isKinematic) return;
    Body& b = bodies_[static_cast<size_t>(rb.entry_)];
    if (b.bullet >= 0 && b.inWorld && !b.dirty) world_->ApplyImpulse(b.bullet, impulse);
    else b.pendingImpulse += impulse;
}

Vec3 Physics::BodyVelocity(const Rigidbody& rb) const {
    if (rb.entry_ < 0) return {};
    const Body& b = bodies_[static_cast<size_t>(rb.entry_)];
    if (b.inWorld && !b.dirty) return world_->Velocity(b.bullet);
    Vec3 v = b.hasPendingVelocity ? b.pendingVelocity : Vec3{};
    return rb.mass > 0 ? v + b.pendingImpulse / rb.mass : v;
}

Vec3 Physics::BodyAngularVelocity(const Rigidbody& rb) const {
    if (rb.entry_ < 0) return {};
    const Body& b = bodies_[static_cast<size_t>(rb.entry_)];
    return b.inWorld && !b.dirty ? world_->AngularVelocity(b.bullet) : Vec3{};
}

void Physics::SetBodyVelocity(Rigidbody& rb, Vec3 v) {
    if (rb.entry_ < 0 || rb.isKinematic) return;
    Body& b = bodies_[static_cast<size_t>(rb.entry_)];
    if (b.inWorld && !b.dirty) {
        world_->SetVelocity(b.bullet, v);
    } else {
        b.pendingVelocity = v;
        b.hasPendingVelocity = true;
        b.pendingImpulse = {};
    }
}

// ---- building

void Physics::MarkDirty(int i) {
    Entry& e = entries_[static_cast<size_t>(i)];
    if (e.body >= 0) MarkBodyDirty(e.body);
    if (e.dirty) return;
    e.dirty = true;
    dirtyEntries_.push_back(i);
}

void Physics::MarkBodyDirty(int b) {
    Body& body = bodies_[static_cast<size_t>(b)];
    if (body.dirty || !body.rb) return;
    body.dirty = true;
    dirtyBodies_.push_back(b);
}

void Physics::MarkObjectCollidersDirty(Object& o) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->entry_ >= 0) MarkDirty(col->entry_);
    for (Object* ch : o.children()) MarkObjectCollidersDirty(*ch);
}

void Physics::Flush() {
    if (!dirtyEntries_.empty() || !dirtyBodies_.empty()) Rebuild();
    if (!unmade_.empty() || !unmadeBodies_.empty()) MakeHidden();
}

Physics::Kind Physics::KindOf(const Collider& c, const Rigidbody* body, const ColliderShape& shape, bool moved) {
    if (dynamic_cast<const CharacterMover*>(&c)) return Kind::Mover;
    if (body && !body->isKinematic && &body->object() == &c.object() && !c.isTrigger && shape.type != ColliderShape::Type::Mesh)
        return Kind::Part;
    return body || moved ? Kind::Kinematic : Kind::Static;
}

namespace {
// A body of one part sits at that part's centre, so the part itself is made without an offset and
// the body is placed by it instead; a body of several keeps each part's offset in its compound.
Vec3 TakeLoneOffset(std::vector<BulletWorld::Part>& parts) {
    if (parts.size() != 1) return {};
    const Vec3 offset = parts[0].offset;
    parts[0].offset = {};
    return offset;
}

BulletWorld::Material MaterialOf(const Rigidbody& rb) {
    return {rb.mass, rb.friction, rb.bounciness, rb.freezeRotation, rb.useGravity};
}
} // namespace

BulletWorld::Role Physics::RoleOf(Kind kind, bool trigger) {
    switch (kind) {
        case Kind::Mover: return BulletWorld::Role::Mover;
        case Kind::Kinematic: return trigger ? BulletWorld::Role::KinematicTrigger : BulletWorld::Role::Kinematic;
        default: return trigger ? BulletWorld::Role::StaticTrigger : BulletWorld::Role::Static;
    }
}

void Physics::MakeHidden() {
    // Made as they will be once shown (a body counts if it is switched on), out of the world.
    for (int i : unmade_) {
        Entry& e = entries_[static_cast<size_t>(i)];
        if (!e.collider || e.bullet >= 0 || e.inWorld || e.active || !e.collider->enabled()) continue;
        Collider& c = *e.collider;
        if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) mesh->BuildTriangles();
        const ColliderShape shape = c.Shape();
        const Kind kind = KindOf(c, c.attachedBody(), shape, e.moved);
        if (kind == Kind::Part) continue;  // its body's shape holds it
        const Vec3 scale = c.object().transform.lossyScale();
        e.kind = kind;
        e.trigger = c.isTrigger;
        e.scaledCenter = Scale(scale, c.center);
        Vec3 p;
        Quat q;
        PoseOf(e, p, q);
        BulletWorld::Part part{shape, scale, {}};
        e.bullet = world_->Create(RoleOf(kind, e.trigger), &part, 1, {}, p, q, i);
    }
    unmade_.clear();
    for (int b : unmadeBodies_) {
        Body& body = bodies_[static_cast<size_t>(b)];
        if (!body.rb || body.bullet >= 0 || body.inWorld || body.active || !body.rb->enabled() || body.rb->isKinematic) continue;
        Rigidbody& rb = *body.rb;
        Object& o = rb.object();
        std::vector<BulletWorld::Part>& parts = partsScratch_;
        parts.clear();
        int first = -1;
        for (auto& comp : o.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || c->entry_ < 0 || !c->enabled()) continue;
            if (auto* mesh = dynamic_cast<MeshCollider*>(c)) mesh->BuildTriangles();
            const ColliderShape shape = c->Shape();
            if (KindOf(*c, c->attachedBody(), shape, false) != Kind::Part) continue;
            if (first < 0) first = c->entry_;
            const Vec3 scale = o.transform.lossyScale();
            parts.push_back({shape, scale, Scale(scale, c->center)});
        }
        const Vec3 offset = TakeLoneOffset(parts);
        const BulletWorld::Material m = MaterialOf(rb);
        const Vec3 pos = o.transform.position();
        const Quat rot = o.transform.rotation();
        body.bullet = world_->Create(BulletWorld::Role::Dynamic, parts.data(), static_cast<int>(parts.size()), m, pos + rot * offset, rot,
                                     first, b);
        body.kept = true;
    }
    unmadeBodies_.clear();
}

void Physics::Rebuild() {
    // Bodies first: whether a body is there, and of which kind, decides what its colliders become.
    // Swapped with a list kept for the purpose, so neither gives up its room.
    std::vector<int>& bodies = flushBodies_;
    bodies.clear();
    bodies.swap(dirtyBodies_);
    for (int b : bodies) {
        Body& body = bodies_[static_cast<size_t>(b)];
        body.dirty = false;
        if (!body.rb) continue;
        WithdrawBody(b);
        if (body.bullet >= 0 && !body.kept) {
            // Rebuilding a body keeps its motion; one shown again starts at rest.
            if (body.active && !body.hasPendingVelocity) {
                body.pendingVelocity = world_->Velocity(body.bullet);
                body.hasPendingVelocity = true;
            }
            body.kept = true;
        }
        MarkObjectCollidersDirty(body.rb->object());
    }
    for (size_t k = 0; k < dirtyEntries_.size(); ++k) {
        int i = dirtyEntries_[k];
        Entry& e = entries_[static_cast<size_t>(i)];
        e.dirty = false;
        if (!e.collider) continue;
        Withdraw(i, !e.active);
        if (!e.active && e.kind != Kind::Part) continue;
        e.body = -1;
        if (e.active) Build(i);
    }
    dirtyEntries_.clear();
    for (int b : bodies) BuildBody(b);
    // A collider that joined an existing body rebuilt it.
    for (int b : dirtyBodies_) {
        bodies_[static_cast<size_t>(b)].dirty = false;
        BuildBody(b);
    }
    dirtyBodies_.clear();
}

void Physics::Build(int i) {
    Entry& e = entries_[static_cast<size_t>(i)];
    Collider& c = *e.collider;
    Object& o = c.object();
    e.trigger = c.isTrigger;
    Vec3 scale = o.transform.lossyScale();
    e.scaledCenter = Scale(scale, c.center);
    Rigidbody* rb = c.attachedBody();
    const Body* body = rb && rb->entry_ >= 0 ? &bodies_[static_cast<size_t>(rb->entry_)] : nullptr;
    if (body && !body->active) body = nullptr;
    if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) mesh->BuildTriangles();
    ColliderShape shape = c.Shape();

    e.kind = KindOf(c, body ? rb : nullptr, shape, e.moved);
    if (e.kind == Kind::Part) {
        // Its own object, if it had one, goes: the body's shape holds it now.
        if (e.bullet >= 0) world_->Destroy(e.bullet);
        e.bullet = -1;
        e.body = rb->entry_;
        Body& owner = bodies_[static_cast<size_t>(e.body)];
        // The body is made again with this part in it.
        if (owner.inWorld) WithdrawBody(e.body);
        if (owner.bullet >= 0) owner.kept = true;
        if (!owner.dirty) {
            owner.dirty = true;
            dirtyBodies_.push_back(e.body);
        }
        return;
    }

    const BulletWorld::Role role = RoleOf(e.kind, e.trigger);
    Vec3 p;
    Quat q;
    PoseOf(e, p, q);
    BulletWorld::Part part{shape, scale, {}};
    // Kept from before (hidden, or made while hidden) and the same: taken up as it is.
    if (e.bullet >= 0 && world_->Matches(e.bullet, role, &part, 1, {})) {
        world_->Reset(e.bullet, p, q, i);
    } else {
        world_->Destroy(e.bullet);
        e.bullet = world_->Create(role, &part, 1, {}, p, q, i);
    }
    world_->Insert(e.bullet);
    e.inWorld = true;
    e.lastPosition = p;
    e.lastRotation = q;
    e.followerSlot = static_cast<int>(followers_.size());
    followers_.push_back(i);
}

void Physics::BuildBody(int b) {
    Body& body = bodies_[static_cast<size_t>(b)];
    if (!body.rb || !body.active || body.inWorld) return;
    Rigidbody& rb = *body.rb;
    body.builtKinematic = rb.isKinematic;
    if (rb.isKinematic) return;  // its colliders follow the transform on their own
    Object& o = rb.object();
    // Kept from body to body: a level shown mid-play builds its bodies without asking for memory.
    std::vector<BulletWorld::Part>& parts = partsScratch_;
    parts.clear();
    int first = -1;
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->entry_ < 0) continue;
        const Entry& e = entries_[static_cast<size_t>(c->entry_)];
        if (e.kind != Kind::Part || e.body != b || !e.active) continue;
        if (first < 0) first = c->entry_;
        parts.push_back({c->Shape(), o.transform.lossyScale(), e.scaledCenter});
    }
    Vec3 pos = o.transform.position();
    Quat rot = o.transform.rotation();
    body.offset = TakeLoneOffset(parts);
    const BulletWorld::Material m = MaterialOf(rb);
    const int count = static_cast<int>(parts.size());
    if (body.bullet >= 0 && world_->Matches(body.bullet, BulletWorld::Role::Dynamic, parts.data(), count, m)) {
        world_->Reset(body.bullet, pos + rot * body.offset, rot, first);
    } else {
        world_->Destroy(body.bullet);
        body.bullet = world_->Create(BulletWorld::Role::Dynamic, parts.data(), count, m, pos + rot * body.offset, rot, first, b);
    }
    body.kept = false;
    world_->Insert(body.bullet);
    body.inWorld = true;
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->entry_ >= 0) {
            Entry& e = entries_[static_cast<size_t>(c->entry_)];
            if (e.kind == Kind::Part && e.body == b) e.inWorld = true;
        }
    if (body.hasPendingVelocity) world_->SetVelocity(body.bullet, body.pendingVelocity);
    if (body.pendingImpulse != Vec3{}) world_->ApplyImpulse(body.bullet, body.pendingImpulse);
    body.hasPendingVelocity = false;
    body.pendingImpulse = {};
    body.lastPosition = pos;
    body.lastRotation = rot;
    body.dynamicSlot = static_cast<int>(dynamicBodies_.size());
    dynamicBodies_.push_back(b);
}

void Physics::Purge(int i) {
    auto involves = [i](const Contact& c) { return c.a == i || c.b == i; };
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
    moverTouches_.erase(std::remove_if(moverTouches_.begin(), moverTouches_.end(), involves), moverTouches_.end());
}

void Physics::Withdraw(int i, bool purge) {
    Entry& e = entries_[static_cast<size_t>(i)];
    if (e.kind == Kind::Part && e.body >= 0) {
        if (e.inWorld) WithdrawBody(e.body);
        MarkBodyDirty(e.body);
        e.inWorld = false;
        if (purge) Purge(i);
        return;
    }
    if (e.inWorld && e.bullet >= 0) world_->Withdraw(e.bullet);
    if (e.followerSlot >= 0) {
        int last = followers_.back();
        followers_[static_cast<size_t>(e.followerSlot)] = last;
        entries_[static_cast<size_t>(last)].followerSlot = e.followerSlot;
        followers_.pop_back();
        e.followerSlot = -1;
    }
    e.inWorld = false;
    // Its overlaps end here, silently: a zone that goes away while something is inside says no more.
    // A collider only being rebuilt (it moved, or its body changed) keeps them.
    if (purge) Purge(i);
}

void Physics::WithdrawBody(int b) {
    Body& body = bodies_[static_cast<size_t>(b)];
    if (body.bullet >= 0) world_->Withdraw(body.bullet);
    body.inWorld = false;
    if (body.dynamicSlot >= 0) {
        int last = dynamicBodies_.back();
        dynamicBodies_[static_cast<size_t>(body.dynamicSlot)] = last;
        bodies_[static_cast<size_t>(last)].dynamicSlot = body.dynamicSlot;
        dynamicBodies_.pop_back();
        body.dynamicSlot = -1;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.collider && e.kind == Kind::Part && e.body == b && e.inWorld) {
            e.inWorld = false;
            if (!e.active) Purge(static_cast<int>(i));
        }
    }
}

// ---- the frame

void Physics::PoseOf(const Entry& e, Vec3& position, Quat& rotation) const {
    const Transform& t = *e.transform;
    if (e.kind == Kind::Mover) {
        // The mover's capsule stays upright whatever way its object faces.
        position = t.position() + e.scaledCenter;
        rotation = {};
        return;
    }
    Vec3 scale;
    t.WorldPose(position, rotation, scale);
    if (e.scaledCenter != Vec3{}) position += rotation * e.scaledCenter;
}

void Physics::SyncFollower(int i) {
    Entry& e = entries_[static_cast<size_t>(i)];
    Vec3 p;
    Quat q;
    PoseOf(e, p, q);
    if (p == e.lastPosition && q == e.lastRotation) return;
    world_->SetPose(e.bullet, p, q);
    e.lastPosition = p;
    e.lastRotation = q;
    if (e.kind == Kind::Static) {
        // Fixed geometry sleeps in Bullet and would not notice bodies around it; something that
        // moves is kinematic from now on.
        e.moved = true;
        MarkDirty(i);
    }
}

void Physics::OnPhysicsPhase() {
    for (size_t b = 0; b < bodies_.size(); ++b) {
        Body& body = bodies_[b];
        if (body.rb && body.active && !body.dirty && body.rb->isKinematic != body.builtKinematic)
            MarkBodyDirty(static_cast<int>(b));
    }
    Flush();
    for (size_t k = 0; k < followers_.size(); ++k) SyncFollower(followers_[k]);
    Flush();  // colliders found moving for the first time become kinematic before the step

    // A dynamic body whose transform code has changed since the last write-back goes there.
    for (int b : dynamicBodies_) {
        Body& body = bodies_[static_cast<size_t>(b)];
        const Transform& t = *body.transform;
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p != body.lastPosition || q != body.lastRotation) world_->SetPose(body.bullet, p + q * body.offset, q);
    }

    world_->Step(scene().time().deltaTime);

    // Only the bodies awake after the step have moved (a sleeping one is where it was written
    // last time). They are written in dynamicBodies_ order, so a body on a child of another
    // body's object is placed against its parent's new place as before.
    awake_.assign(world_->awakeBodies().begin(), world_->awakeBodies().end());
    std::sort(awake_.begin(), awake_.end(),
              [&](int x, int y) { return bodies_[static_cast<size_t>(x)].dynamicSlot < bodies_[static_cast<size_t>(y)].dynamicSlot; });
    for (int b : awake_) {
        Body& body = bodies_[static_cast<size_t>(b)];
        Transform& t = *body.transform;
        Vec3 p;
        Quat q;
        world_->GetPose(body.bullet, p, q);
        t.SetRotation(q);
        t.SetPosition(p - q * body.offset);
        // Read back what the transform holds, so float round-off is not taken for a move by code.
        body.lastPosition = t.position();
        body.lastRotation = t.rotation();
    }

    CollectPairs();
    Deliver();
}

void Physics::NoteMoverTouch(const CharacterMover& mover, int other, Vec3 point, Vec3 normal) {
    if (mover.entry_ < 0 || other < 0 || entries_[static_cast<size_t>(other)].kind != Kind::Part) return;
    Contact c;
    c.a = mover.entry_;
    c.b = other;
    c.point = point;
    c.normal = normal;  // from the body toward the mover
    c.distance = 0;
    moverTouches_.push_back(c);
}

void Physics::CollectPairs() {
    current_.clear();
    events_.clear();
    auto add = [&](int a, int b, Vec3 point, Vec3 normal, float distance) {
        if (a < 0 || b < 0 || a == b) return;
        if (a > b) {
            std::swap(a, b);
            normal = -normal;
        }
        const Entry& ea = entries_[static_cast<size_t>(a)];
        const Entry& eb = entries_[static_cast<size_t>(b)];
        if (!ea.collider || !eb.collider || !ea.inWorld || !eb.inWorld) return;
        // Filled where it lies: a copy built on the stack first costs more than the rest of the walk.
        Contact& c = current_.emplace_back();
        c.key = KeyOf(a, b);
        c.a = a;
        c.b = b;
        c.ga = ea.generation;
        c.gb = eb.generation;
        c.point = point;
        c.normal = normal;
        c.distance = distance;
        c.zone = ea.trigger || eb.trigger;
    };
    for (const BulletWorld::Touch& t : world_->touches()) add(t.a, t.b, t.point, t.normal, t.distance);
    for (const Contact& t : moverTouches_) add(t.a, t.b, t.point, t.normal, t.distance);
    moverTouches_.clear();

    // Sorted by pair through one packed integer per touch (the pair above, the touch's place
    // below): far cheaper to sort than the touches themselves. Duplicates (several substeps, a
    // mover's sweep and Bullet's manifold) keep the closest.
    order_.clear();
    const bool packable = entries_.size() < (1u << 20) && current_.size() < (1u << 24);
    for (size_t i = 0; i < current_.size(); ++i) {
        const Contact& c = current_[i];
        order_.push_back(packable ? (static_cast<uint64_t>(c.a) << 44) | (static_cast<uint64_t>(c.b) << 24) | i : i);
    }
    if (packable) {
        std::sort(order_.begin(), order_.end());
    } else {
        std::sort(order_.begin(), order_.end(), [&](uint64_t x, uint64_t y) { return current_[x].key < current_[y].key; });
    }
    // Merge with the last frame's pairs as the sorted touches are read (the closest of each
    // pair's duplicates taken in place): new ones start, missing ones end. The pairs kept go
    // straight into the list for the next frame.
    scratch_.clear();
    size_t p = 0;
    // A pair missing from the touches has ended, unless Bullet left it out because both of its
    // objects rest: then it is as it was, and stays.
    const bool restingLeftOut = world_->restingPairsSkipped();
    auto missing = [&](const Contact& gone) {
        if (restingLeftOut && Resting(gone.a, gone.ga) && Resting(gone.b, gone.gb)) scratch_.push_back(gone);
        else if (gone.zone) events_.push_back({PairEvent::Exit, gone.a, gone.b, gone.ga, gone.gb, {}, {}});
    };
    auto merge = [&](const Contact& c) {
        while (p < previous_.size() && previous_[p].key < c.key) missing(previous_[p++]);
        bool was = p < previous_.size() && previous_[p].key == c.key;
        if (was) ++p;
        if (c.distance > (was ? kKeepDistance : kStartDistance)) {
            if (was && previous_[p - 1].zone) events_.push_back({PairEvent::Exit, c.a, c.b, c.ga, c.gb, {}, {}});
            return;
        }
        if (!was) events_.push_back({c.zone ? PairEvent::Enter : PairEvent::Touch, c.a, c.b, c.ga, c.gb, c.point, c.normal});
        scratch_.push_back(c);
    };
    const Contact* best = nullptr;
    for (uint64_t o : order_) {
        const Contact& c = current_[packable ? (o & ((1u << 24) - 1)) : o];
        if (best && best->key == c.key) {
            if (c.distance < best->distance) best = &c;
            continue;
        }
        if (best) merge(*best);
        best = &c;
    }
    if (best) merge(*best);
    for (; p < previous_.size(); ++p) missing(previous_[p]);
    previous_.swap(scratch_);
}

bool Physics::Resting(int i, uint32_t generation) const {
    const Entry& e = entries_[static_cast<size_t>(i)];
    if (!e.collider || e.generation != generation || !e.inWorld) return false;
    const int bullet = e.kind == Kind::Part ? (e.body >= 0 ? bodies_[static_cast<size_t>(e.body)].bullet : -1) : e.bullet;
    return bullet >= 0 && world_->resting(bullet);
}

bool Physics::Live(int i, uint32_t generation) const {
    const Entry& e = entries_[static_cast<size_t>(i)];
    return e.collider && e.generation == generation && e.inWorld && e.collider->object().activeInHierarchy();
}

void Physics::DeliverSide(const PairEvent& ev, bool toA) {
    int own = toA ? ev.a : ev.b, other = toA ? ev.b : ev.a;
    uint32_t gOwn = toA ? ev.ga : ev.gb, gOther = toA ? ev.gb : ev.ga;
    if (!Live(own, gOwn) || !Live(other, gOther)) return;
    Collider* ownCollider = entries_[static_cast<size_t>(own)].collider;
    Collider* otherCollider = entries_[static_cast<size_t>(other)].collider;
    Object& o = ownCollider->object();
    ObjectHandle otherObject(otherCollider->object());
    ZoneEvent zone{otherObject, otherCollider, ownCollider};
    ContactEvent contact{otherObject, otherCollider, ownCollider, ev.point, toA ? ev.normal : -ev.normal};
    // By index: a handler may add components; it may also hide or remove either side, and then
    // nothing more is said to anyone about this pair.
    for (size_t k = 0; k < o.components().size(); ++k) {
        Component* comp = o.components()[k].get();
        if (!comp->isActiveAndEnabled()) continue;
        switch (ev.type) {
            case PairEvent::Enter: comp->OnZoneEnter(zone); break;
            case PairEvent::Exit: comp->OnZoneExit(zone); break;
            case PairEvent::Touch: comp->OnContactStart(contact); break;
        }
        if (!Live(own, gOwn) || !Live(other, gOther)) return;
    }
}

void Physics::Deliver() {
    for (size_t i = 0; i < events_.size(); ++i) {
        PairEvent ev = events_[i];
        DeliverSide(ev, true);
        DeliverSide(ev, false);
    }
    events_.clear();
}

// ---- casts

bool Physics::Accept(const void* context, int user) {
    const auto& ctx = *static_cast<const AcceptContext*>(context);
    if (user < 0 || static_cast<size_t>(user) >= ctx.physics->entries_.size()) return false;
    const Entry& e = ctx.physics->entries_[static_cast<size_t>(user)];
    if (!e.collider || (e.trigger && !ctx.triggers)) return false;
    if (ctx.charactersOnly && e.kind != Kind::Mover) return false;
    if (ctx.ignore)
        for (const Object* o = &e.collider->object(); o; o = o->parent())
            if (o == ctx.ignore) return false;
    return true;
}

std::optional<RaycastHit> Physics::Cast(Vec3 from, Vec3 direction, float length, float radius, const QueryOptions& options) {
    Vec3 dir = direction.Normalized();
    if (dir == Vec3{} || !(length > 0)) return std::nullopt;
    Flush();
    Vec3 to = from + dir * length;
    AcceptContext ctx{this, options.ignore.Get(), options.includeTriggers};
    BulletWorld::Hit hit;
    bool found = radius > 0 ? world_->SphereSweep(from, to, radius, &Accept, &ctx, hit) : world_->RayCast(from, to, &Accept, &ctx, hit);
    if (options.includeHidden) {
        // Hidden colliders are out of the world but keep their shapes; they are tried one by one.
        // One hidden before it ever entered the world gets its shape now.
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.collider || e.inWorld || e.bullet >= 0 || e.kind == Kind::Part || !e.collider->enabled()) continue;
            if (Rigidbody* rb = e.collider->attachedBody(); rb && !rb->isKinematic && !e.collider->isTrigger) continue;
            Build(static_cast<int>(i));
            Withdraw(static_cast<int>(i), false);
        }
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (!e.collider || e.inWorld || e.bullet < 0 || e.collider->object().activeInHierarchy()) continue;
            if (!Accept(&ctx, static_cast<int>(i))) continue;
            // Where its object is now: a hidden object may have been moved since it was made.
            Vec3 p;
            Quat q;
            PoseOf(e, p, q);
            world_->SetPose(e.bullet, p, q);
            BulletWorld::Hit h;
            bool got = radius > 0 ? world_->SphereSweepOne(e.bullet, from, to, radius, h) : world_->RayCastOne(e.bullet, from, to, h);
            if (got && (!found || h.fraction < hit.fraction)) {
                hit = h;
                hit.user = static_cast<int>(i);
                found = true;
            }
        }
    }
    if (!found || hit.user < 0) return std::nullopt;
    const Entry& e = entries_[static_cast<size_t>(hit.user)];
    RaycastHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.fraction * length;
    out.collider = e.collider;
    out.object = ObjectHandle(e.collider->object());
    return out;
}

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float length, const QueryOptions& options) {
    return Cast(origin, direction, length, 0, options);
}

std::optional<RaycastHit> Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, float reach, const QueryOptions& options) {
    return Cast(origin, direction, reach, std::max(radius, 1e-4f), options);
}

std::optional<RaycastHit> Physics::Linecast(Vec3 from, Vec3 to, const QueryOptions& options) {
    return Cast(from, to - from, (to - from).Length(), 0, options);
}

// ---- the character mover's queries

std::optional<RaycastHit> Physics::SweepCapsule(Vec3 from, Vec3 to, float radius, float height, const Object& self, int& entry,
                                                bool charactersOnly) {
    AcceptContext ctx{this, &self, false, charactersOnly};
    BulletWorld::Hit hit;
    entry = -1;
    if (!world_->CapsuleSweep(from, to, radius, height, &Accept, &ctx, hit) || hit.user < 0) return std::nullopt;
    entry = hit.user;
    RaycastHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.fraction * (to - from).Length();
    out.collider = entries_[static_cast<size_t>(hit.user)].collider;
    out.object = ObjectHandle(out.collider->object());
    return out;
}

Vec3 Physics::PushOutCapsule(Vec3 centre, float radius, float height, const Object& self) {
    AcceptContext ctx{this, &self, false};
    return world_->CapsulePushOut(centre, radius, height, &Accept, &ctx);
}

void Physics::PlaceMover(CharacterMover& m) {
    if (m.entry_ >= 0 && entries_[static_cast<size_t>(m.entry_)].inWorld) SyncFollower(m.entry_);
}

// ---- content

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    Register<BoxCollider>(registry, "BoxCollider");
    Register<SphereCollider>(registry, "SphereCollider");
    Register<CapsuleCollider>(registry, "CapsuleCollider");
    Register<MeshCollider>(registry, "MeshCollider");
    Register<Rigidbody>(registry, "Rigidbody");
    Register<CharacterMover>(registry, "CharacterMover");
}

bool Physics::OverlayLine(char* line, size_t size) const {
    std::snprintf(line, size, "bodies %zu", bodies_.size() - freeBodies_.size());
    return true;
}

}  // namespace pt
