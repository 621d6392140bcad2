// The only file that includes Bullet.
#include "engine/physics/BulletWorld.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace pt {

namespace {

// The longest substep; Step cuts a longer frame into several.
constexpr float kSubstep = 1.0f / 60.0f;
// Manifold points farther apart than this are not reported at all (Bullet keeps points a little
// apart, up to its breaking threshold); Physics decides what counts as touching.
constexpr float kReportDistance = 0.03f;
// Triangle meshes get a thin margin: casts and the mover stop this short of the surface.
constexpr float kMeshMargin = 0.01f;

// Which roles meet which (symmetric). Level geometry never meets level geometry or a fixed zone,
// and two kinematic things never push each other; a zone meets whatever can move.
enum Bit : int {
    kStatic = 1 << 0,
    kStaticTrigger = 1 << 1,
    kKinematic = 1 << 2,
    kKinematicTrigger = 1 << 3,
    kDynamic = 1 << 4,
    kMover = 1 << 5,
    kGhost = 1 << 6,
};

// A value outside the enum falls through to the ghost group, which no mask contains.
int GroupOf(BulletWorld::Role r) {
    switch (r) {
        case BulletWorld::Role::Static: return kStatic;
        case BulletWorld::Role::StaticTrigger: return kStaticTrigger;
        case BulletWorld::Role::Kinematic: return kKinematic;
        case BulletWorld::Role::KinematicTrigger: return kKinematicTrigger;
        case BulletWorld::Role::Dynamic: return kDynamic;
        case BulletWorld::Role::Mover: return kMover;
        case BulletWorld::Role::Ghost: return kGhost;
    }
    return kGhost;
}

// Bullet pairs two objects only if each one's group is in the other's mask, so a change to one row
// needs its counterpart: Static lists kDynamic and Dynamic lists kStatic. Mover and Static are in
// neither of each other's rows and form no pair. Casts do not use these masks, as their callbacks
// replace Bullet's group test with Admit.
int MaskOf(BulletWorld::Role r) {
    switch (r) {
        case BulletWorld::Role::Static: return kDynamic | kKinematicTrigger;
        case BulletWorld::Role::StaticTrigger: return kKinematic | kKinematicTrigger | kDynamic | kMover;
        case BulletWorld::Role::Kinematic: return kStaticTrigger | kKinematicTrigger | kDynamic;
        case BulletWorld::Role::KinematicTrigger:
            return kStatic | kStaticTrigger | kKinematic | kKinematicTrigger | kDynamic | kMover;
        case BulletWorld::Role::Dynamic:
            return kStatic | kStaticTrigger | kKinematic | kKinematicTrigger | kDynamic | kMover;
        case BulletWorld::Role::Mover: return kStaticTrigger | kKinematicTrigger | kDynamic;
        case BulletWorld::Role::Ghost: return 0;
    }
    return 0;
}

btVector3 B(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion B(Quat q) { return {q.x, q.y, q.z, q.w}; }
// Quat starts with w and Bullet's quaternion ends with it, so the order changes in both
// conversions.
Quat Q(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform Pose(Vec3 p, Quat q) { return btTransform(B(q.Normalized()), B(p)); }

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// Keeps alive all that Bullet refers to by raw pointer: the shapes, the triangle array and the
// numbers behind it. None of it may go while the object is in the world.
struct WorldObject {
    std::unique_ptr<btCollisionObject> object;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the last one is the object's own
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    // The role it plays in the world. Create makes it Ghost when there is no usable shape, while
    // `asked` keeps the role requested.
    BulletWorld::Role role = BulletWorld::Role::Static;
    // What it was made from (a mesh part's triangles are the copies above).
    BulletWorld::Role asked = BulletWorld::Role::Static;
    std::vector<BulletWorld::Part> parts;
    BulletWorld::Material material;
    bool inWorld = false;
};

// Queries pass through ghosts and whatever the caller's filter turns away, and ignore surfaces
// they leave (a cast from inside a shape does not report that shape).
bool Admit(const btCollisionObject* o, BulletWorld::Accept accept, const void* context) {
    // Insert gives ghosts their group bit; an object has a broadphase handle only while it is in a
    // world.
    if (o->getBroadphaseHandle() && (o->getBroadphaseHandle()->m_collisionFilterGroup & kGhost)) return false;
    // Without a filter everything else is admitted. The filter sees the user number, not the
    // object's id.
    return !accept || accept(context, o->getUserIndex());
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, BulletWorld::Accept a, const void* c)
        : ClosestRayResultCallback(from, to), accept(a), context(c) {
        // Drops triangles met from behind inside Bullet; the normal test below does the like for
        // solid shapes.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admit(static_cast<const btCollisionObject*>(proxy->m_clientObject), accept, context);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The normal may come in the object's own axes and has to be turned into world axes before
        // it is compared with the ray.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the current closest fraction leaves the search as it was, so a later hit
        // farther along can still win. A ray running exactly along a surface, with a dot product
        // of 0, is passed over as well.
        if (n.dot(m_rayToWorld - m_rayFromWorld) >= 0) return m_closestHitFraction;  // leaving, not entering
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    BulletWorld::Accept accept;
    const void* context;
};

// The sweep counterpart of RayCallback. A shape sliding along a wall has a dot product of 0 with
// its normal and is not stopped by it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, BulletWorld::Accept a, const void* c)
        : ClosestConvexResultCallback(from, to), accept(a), context(c) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admit(static_cast<const btCollisionObject*>(proxy->m_clientObject), accept, context);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    BulletWorld::Accept accept;
    const void* context;
};

// Leaves hit untouched on a miss. The fraction runs from 0 at the start to 1 at the end: 0.25 on a
// ray of 8 metres is a hit after 2.
bool ToHit(const RayCallback& cb, float, BulletWorld::Hit& hit) {
    if (!cb.hasHit()) return false;
    hit.point = V(cb.m_hitPointWorld);
    hit.normal = V(cb.m_hitNormalWorld.normalized());
    hit.fraction = cb.m_closestHitFraction;
    hit.user = cb.m_collisionObject->getUserIndex();
    return true;
}

bool ToHit(const SweepCallback& cb, BulletWorld::Hit& hit) {
    if (!cb.hasHit() || !cb.m_hitCollisionObject) return false;
    hit.point = V(cb.m_hitPointWorld);
    btVector3 n = cb.m_hitNormalWorld;
    // A vector of almost no length cannot be normalised without dividing by about zero, so it is
    // reported as a default Vec3.
    hit.normal = n.length2() > 1e-12f ? V(n.normalized()) : Vec3{};
    hit.fraction = cb.m_closestHitFraction;
    hit.user = cb.m_hitCollisionObject->getUserIndex();
    return true;
}

} // namespace

// Member order matters. The world points to the four members before it, so it is built after them
// and destroyed before them. The objects come later still and are destroyed before the world,
// which is why ~BulletWorld takes them out first.
struct BulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<WorldObject>> objects;
    // Each object's Bullet object by id, for the calls made on every body every frame.
    std::vector<btCollisionObject*> bullet;
    // By id: the last step through which the object counts as awake (it was awake when a step
    // ended, or was made, put in the world or moved by hand since). See resting().
    std::vector<uint32_t> awakeThrough;
    uint32_t steps = 0;  // steps begun, this one included
    // This step is one substep, so a pair of resting objects kept its contacts untouched.
    bool skipResting = false;
    // Ids of destroyed objects, which Create hands out again before it makes new ones.
    std::vector<int> free;
    // Whether touches_ already belongs to the current step. Step clears it and the first
    // GatherTouches sets it.
    bool gathered = false;

    // No checks here: the id must come from Create and not have been destroyed since.
    WorldObject& at(int id) const { return *objects[static_cast<size_t>(id)]; }
    btCollisionObject* raw(int id) const { return bullet[static_cast<size_t>(id)]; }
};

BulletWorld::BulletWorld(Vec3 gravity) : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(B(gravity));
    // Only objects that moved need their bounds refreshed; static geometry is updated when placed.
    impl_->world.setForceUpdateAllAabbs(false);
    // The world keeps `this` as its user info, so a BulletWorld must stay at its address while the
    // world exists.
    impl_->world.setInternalTickCallback(
        [](btDynamicsWorld* w, btScalar) { static_cast<BulletWorld*>(w->getWorldUserInfo())->GatherTouches(); }, this, false);
}

// Without this the world would be left with pointers to objects already deleted. The dynamics
// world's removal handles rigid bodies too.
BulletWorld::~BulletWorld() {
    for (auto& o : impl_->objects)
        if (o && o->inWorld) impl_->world.removeCollisionObject(o->object.get());
}

namespace {

// Builds the shape of one part with the scale worked in, or returns nullptr for a mesh without a
// whole triangle. A mesh's scaled copy is stored in owner, as Bullet does not copy triangles.
std::unique_ptr<btCollisionShape> MakeShape(const BulletWorld::Part& p, WorldObject& owner) {
    const ColliderShape& s = p.shape;
    Vec3 k = p.scale;
    switch (s.type) {
        case ColliderShape::Type::Box: {
            // Bullet wants half extents, and a mirrored scale must not make them negative: size 2
            // at scale -3 gives 3.
            Vec3 h = Scale(s.size, k) * 0.5f;
            return std::make_unique<btBoxShape>(btVector3(std::abs(h.x), std::abs(h.y), std::abs(h.z)));
        }
        case ColliderShape::Type::Sphere:
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 2, -3) becomes 1.5.
            return std::make_unique<btSphereShape>(s.radius * std::max(std::abs(k.x), MaxAbs(k.y, k.z)));
        case ColliderShape::Type::Capsule: {
            float r = s.radius * MaxAbs(k.x, k.z);
            // The collider's height includes both caps, while Bullet's is only the distance
            // between their centres. Radius 0.5 and height 2 leave 1; radius 1 and height 1 would
            // leave -1, which becomes 0, a sphere.
            float h = std::max(0.0f, s.height * std::abs(k.y) - 2 * r);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ColliderShape::Type::Mesh: {
            if (!s.vertices || !s.indices || s.indices->size() < 3) return nullptr;
            owner.meshVertices.reserve(s.vertices->size() * 3);
            for (Vec3 v : *s.vertices) {
                Vec3 w = Scale(v, k);
                owner.meshVertices.insert(owner.meshVertices.end(), {w.x, w.y, w.z});
            }
            // Keeps whole triangles only: 10 indices become 9.
            owner.meshIndices.assign(s.indices->begin(), s.indices->begin() + static_cast<long>(s.indices->size() / 3 * 3));
            // Bullet reads the triangles in place through these pointers, stepping three ints per
            // triangle and three floats per vertex.
            owner.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(owner.meshIndices.size() / 3), owner.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(s.vertices->size()), owner.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(owner.meshArray.get(), true);
            shape->setMargin(kMeshMargin);
            return shape;
        }
    }
    return nullptr;
}

} // namespace

// Makes an object and returns its id, but leaves it out of the world until Insert. A dynamic role
// gives a rigid body that can join several parts; the other roles take at most one part. When no
// shape results, a small sphere stands in and the object becomes a ghost, so the id works in the
// other calls all the same.
int BulletWorld::Create(Role role, const Part* parts, int count, const Material& m, Vec3 position, Quat rotation, int user,
                        int owner) {
    auto o = std::make_unique<WorldObject>();
    o->role = role;
    o->asked = role;
    // The same limit as in Matches, so that the two compare like with like.
    o->parts.assign(parts, parts + (role == Role::Dynamic ? count : std::min(count, 1)));
    o->material = m;
    btCollisionShape* shape = nullptr;
    if (role == Role::Dynamic) {
        // One part at the body's centre serves as its shape directly. An offset needs the
        // compound, since a body's shape sits at the body's origin.
        if (count == 1 && parts[0].offset == Vec3{}) {
            auto s = MakeShape(parts[0], *o);
            if (s) o->shapes.push_back(std::move(s));
        } else if (count > 0) {
            auto compound = std::make_unique<btCompoundShape>();
            for (int i = 0; i < count; ++i) {
                auto s = MakeShape(parts[i], *o);
                if (!s) continue;
                // Children are only shifted, not turned. The compound keeps a raw pointer to the
                // child, which o->shapes owns.
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), B(parts[i].offset)), s.get());
                o->shapes.push_back(std::move(s));
            }
            o->shapes.push_back(std::move(compound));
        }
        if (o->shapes.empty()) {
            // A body with no solid collider of its own still falls and takes impulses; it meets
            // nothing (its zones and child colliders follow its transform).
            o->shapes.push_back(std::make_unique<btSphereShape>(0.05f));
            o->role = Role::Ghost;
        }
        shape = o->shapes.back().get();
        btVector3 inertia(0, 0, 0);
        // Bullet takes a mass of 0 for a body that cannot move, so a dynamic body gets at least a
        // tiny one.
        float mass = std::max(m.mass, 1e-4f);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = Pose(position, rotation);
        info.m_friction = m.friction;
        info.m_restitution = m.bounciness;
        auto body = std::make_unique<btRigidBody>(info);
        // Contacts and impulses still move the body but no longer turn it.
        if (m.freezeRotation) body->setAngularFactor(0);
        // Set before the body enters the world, because adding it is when Bullet would give it the
        // world's gravity.
        if (!m.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (o->role == Role::Ghost) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->object = std::move(body);
    } else {
        auto s = count > 0 ? MakeShape(parts[0], *o) : nullptr;
        if (!s) {
            s = std::make_unique<btSphereShape>(0.01f);
            o->role = Role::Ghost;
        }
        shape = s.get();
        o->shapes.push_back(std::move(s));
        // Judged by the role asked for, not the one in o->role, so a shapeless kinematic object
        // still becomes a kinematic body.
        bool moving = role == Role::Kinematic || role == Role::KinematicTrigger || role == Role::Mover;
        bool trigger = role == Role::StaticTrigger || role == Role::KinematicTrigger;
        if (moving) {
            // A kinematic body (not a bare collision object) so Bullet derives its velocity from
            // how it was moved, and dynamic bodies it pushes get a sensible response.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            info.m_startWorldTransform = Pose(position, rotation);
            info.m_friction = 1;
            info.m_restitution = 1;
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the body active for good, so resting() does not hold for it and its contacts
            // are read in each step.
            body->setActivationState(DISABLE_DEACTIVATION);
            o->object = std::move(body);
        } else {
            o->object = std::make_unique<btCollisionObject>();
            o->object->setCollisionShape(shape);
            o->object->setWorldTransform(Pose(position, rotation));
            o->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Against level geometry a body's own friction and bounce apply (Bullet multiplies them).
            o->object->setFriction(1);
            o->object->setRestitution(1);
        }
        // Contacts are still found and reported, but they push nothing.
        if (trigger) o->object->setCollisionFlags(o->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    // Three numbers travel with the object: the user number that hits and touches report, the
    // owner listed in awakeBodies_, and below, in the second slot, its own id.
    o->object->setUserIndex(user);
    o->object->setUserIndex3(owner);

    int id;
    if (!impl_->free.empty()) {
        id = impl_->free.back();
        impl_->free.pop_back();
        // The plain pointer is taken before the next line moves o away.
        impl_->bullet[static_cast<size_t>(id)] = o->object.get();
        impl_->objects[static_cast<size_t>(id)] = std::move(o);
    } else {
        id = static_cast<int>(impl_->objects.size());
        impl_->bullet.push_back(o->object.get());
        impl_->awakeThrough.push_back(0);
        impl_->objects.push_back(std::move(o));
    }
    impl_->bullet[static_cast<size_t>(id)]->setUserIndex2(id);
    // A reused id still carries the mark of its former object; this sets a fresh one.
    Stir(id);
    ++made_;
    return id;
}

// A negative id is ignored. The object leaves the world before it is deleted, as Bullet holds a
// pointer to it. The id may be handed out by the very next Create, so the caller has to forget it.
void BulletWorld::Destroy(int id) {
    if (id < 0) return;
    Withdraw(id);
    impl_->objects[static_cast<size_t>(id)].reset();
    impl_->bullet[static_cast<size_t>(id)] = nullptr;
    impl_->free.push_back(id);
}

namespace {

// Compares the numbers, not the pointers, so another collider with equal triangles matches. The
// scale is applied as in MakeShape, which makes exact comparison of floats work. Missing mesh data
// matches only an object that holds no copy.
bool SameMesh(const BulletWorld::Part& p, const WorldObject& o) {
    const ColliderShape& s = p.shape;
    if (!s.vertices || !s.indices) return o.meshIndices.empty() && o.meshVertices.empty();
    if (o.meshVertices.size() != s.vertices->size() * 3 || o.meshIndices.size() != s.indices->size() / 3 * 3) return false;
    for (size_t i = 0; i < s.vertices->size(); ++i) {
        Vec3 w = Scale((*s.vertices)[i], p.scale);
        if (o.meshVertices[3 * i] != w.x || o.meshVertices[3 * i + 1] != w.y || o.meshVertices[3 * i + 2] != w.z) return false;
    }
    // Reads only as many indices as were copied, so leftovers after the last whole triangle do not
    // count.
    return std::equal(o.meshIndices.begin(), o.meshIndices.end(), s.indices->begin());
}

// Offset and scale count for each type, the rest only where the type uses it. A mesh is compared
// with the copies in o.
bool SamePart(const BulletWorld::Part& a, const BulletWorld::Part& b, const WorldObject& o) {
    const ColliderShape &x = a.shape, &y = b.shape;
    if (x.type != y.type || a.scale != b.scale || a.offset != b.offset) return false;
    switch (x.type) {
        case ColliderShape::Type::Box: return x.size == y.size;
        case ColliderShape::Type::Sphere: return x.radius == y.radius;
        case ColliderShape::Type::Capsule: return x.radius == y.radius && x.height == y.height;
        case ColliderShape::Type::Mesh: return SameMesh(b, o);
    }
    return false;
}

} // namespace

// Tells whether an existing object is what Create would make from these arguments. Pose, user and
// owner numbers are not compared; Reset can renew the first two.
bool BulletWorld::Matches(int id, Role role, const Part* parts, int count, const Material& m) const {
    const WorldObject& o = impl_->at(id);
    if (o.asked != role) return false;
    // Roles other than Dynamic use only the first part, so three parts are compared as one.
    const size_t n = role == Role::Dynamic ? static_cast<size_t>(count) : std::min<size_t>(static_cast<size_t>(count), 1);
    if (o.parts.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!SamePart(o.parts[i], parts[i], o)) return false;
    // Create gives the other roles fixed friction and bounce, so their material makes no
    // difference.
    if (role != Role::Dynamic) return true;
    const Material& k = o.material;
    return k.mass == m.mass && k.friction == m.friction && k.bounciness == m.bounciness && k.freezeRotation == m.freezeRotation &&
           k.useGravity == m.useGravity;
}

// Gives the object a new place and user number and removes what its past would carry over: speed,
// spin, pending forces and time spent toward sleep. The owner number and the shapes stay.
void BulletWorld::Reset(int id, Vec3 position, Quat rotation, int user) {
    WorldObject& o = impl_->at(id);
    o.object->setUserIndex(user);
    SetPose(id, position, rotation);
    if (auto* body = btRigidBody::upcast(o.object.get()); body && !body->isStaticOrKinematicObject()) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        body->setDeactivationTime(0);
        // Forced, so the body starts awake whatever state it was in.
        body->forceActivationState(ACTIVE_TAG);
    }
}

// Does nothing for an object already inside. The filter follows o.role, so an object without a
// shape enters as a ghost.
void BulletWorld::Insert(int id) {
    WorldObject& o = impl_->at(id);
    if (o.inWorld) return;
    Stir(id);
    int group = GroupOf(o.role), mask = MaskOf(o.role);
    if (auto* body = btRigidBody::upcast(o.object.get())) {
        impl_->world.addRigidBody(body, group, mask);
        // Adding the body leaves its gravity alone when the flag is set, so it is put to zero
        // here.
        if (body->getFlags() & BT_DISABLE_WORLD_GRAVITY) body->setGravity(btVector3(0, 0, 0));
    } else {
        impl_->world.addCollisionObject(o.object.get(), group, mask);
        // Fixed geometry sleeps, so the step leaves its bounds alone.
        o.object->setActivationState(ISLAND_SLEEPING);
    }
    o.inWorld = true;
}

// Takes the object out but keeps it with its id, shapes and pose, ready for Insert.
void BulletWorld::Withdraw(int id) {
    WorldObject& o = impl_->at(id);
    if (!o.inWorld) return;
    if (auto* body = btRigidBody::upcast(o.object.get())) impl_->world.removeRigidBody(body);
    else impl_->world.removeCollisionObject(o.object.get());
    o.inWorld = false;
    // A withdrawn object's user number may soon belong to another collider.
    int user = o.object->getUserIndex();
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.a == user || t.b == user; }),
                   touches_.end());
}

bool BulletWorld::inWorld(int id) const { return impl_->at(id).inWorld; }

void BulletWorld::SetPose(int id, Vec3 position, Quat rotation) {
    WorldObject& o = impl_->at(id);
    Stir(id);
    btTransform t = Pose(position, rotation);
    o.object->setWorldTransform(t);
    if (auto* body = btRigidBody::upcast(o.object.get())) {
        body->setCenterOfMassTransform(t);
        // A sleeping body is not simulated, so it would hang at the new place until something woke
        // it.
        if (!body->isStaticOrKinematicObject()) body->activate(true);
    }
    // The step does not refresh the bounds of inactive objects, so without this a moved wall would
    // still be looked for at its old place. Outside the world there are no bounds to update.
    if (o.inWorld) impl_->world.updateSingleAabb(o.object.get());
}

void BulletWorld::GetPose(int id, Vec3& position, Quat& rotation) const {
    const btTransform& t = impl_->raw(id)->getWorldTransform();
    position = V(t.getOrigin());
    rotation = Q(t.getRotation());
}

bool BulletWorld::awake(int id) const { return impl_->raw(id)->isActive(); }

// Marks the object as awake through the next step: called after step 7 it writes 8, so step 8
// still reads its contacts and step 9 is the first that may skip them.
void BulletWorld::Stir(int id) { impl_->awakeThrough[static_cast<size_t>(id)] = impl_->steps + 1; }

// Being asleep now is not enough. A body that fell asleep during this step was awake when its
// contacts were computed, so they have to be read once more.
bool BulletWorld::resting(int id) const {
    return !impl_->raw(id)->isActive() && impl_->awakeThrough[static_cast<size_t>(id)] < impl_->steps;
}

bool BulletWorld::restingPairsSkipped() const { return impl_->skipResting; }

// Fixed objects are not rigid bodies and report zero.
Vec3 BulletWorld::Velocity(int id) const {
    auto* body = btRigidBody::upcast(impl_->at(id).object.get());
    return body ? V(body->getLinearVelocity()) : Vec3{};
}

Vec3 BulletWorld::AngularVelocity(int id) const {
    auto* body = btRigidBody::upcast(impl_->at(id).object.get());
    return body ? V(body->getAngularVelocity()) : Vec3{};
}

// Wakes the body as well, since a sleeping one would not move however fast it is set. On a fixed
// object only the mark is made.
void BulletWorld::SetVelocity(int id, Vec3 v) {
    Stir(id);
    if (auto* body = btRigidBody::upcast(impl_->at(id).object.get())) {
        body->setLinearVelocity(B(v));
        body->activate(true);
    }
}

void BulletWorld::ApplyImpulse(int id, Vec3 impulse) {
    Stir(id);
    if (auto* body = btRigidBody::upcast(impl_->at(id).object.get())) {
        // Acts through the centre, so it adds no spin. The speed changes by impulse over mass: 6
        // on a mass of 2 adds 3.
        body->applyCentralImpulse(B(impulse));
        body->activate(true);
    }
}

void BulletWorld::SetGravity(Vec3 g) {
    impl_->world.setGravity(B(g));
    // The world's own call passes over sleeping bodies; this loop gives them the new value too,
    // without waking them. Bodies outside the world get it when they are added.
    for (auto& o : impl_->objects) {
        if (!o || !o->inWorld) continue;
        auto* body = btRigidBody::upcast(o->object.get());
        if (body && !body->isStaticOrKinematicObject() && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) body->setGravity(B(g));
    }
}

// Advances the world by one frame, then records who is awake. During the simulation the tick
// callback fills touches_; afterwards awakeBodies_ holds the owner numbers of the active dynamic
// bodies.
void BulletWorld::Step(float dt) {
    impl_->gathered = false;
    // Counted before the simulation, because resting() compares with the number of the step in
    // progress.
    ++impl_->steps;
    if (dt <= 0) {
        // Time stands still: nothing moves, but what was moved by hand is still seen.
        impl_->skipResting = true;
        impl_->world.performDiscreteCollisionDetection();
        // No substep runs in this branch, so the callback does not fire and the list is gathered
        // by hand.
        GatherTouches();
    } else {
        // Whole substeps of at most 1/60 s that add up to the frame exactly, so a run with a fixed
        // frame time is repeatable and no time is carried over between frames.
        int n = std::max(1, static_cast<int>(std::ceil(dt / kSubstep - 1e-3f)));
        // With several substeps an object can wake and sleep again between two of them, so
        // every pair is read then.
        impl_->skipResting = n == 1;
        // A frame of 0.04 s is 2.4 times 1/60, so it runs as 3 substeps of about 0.0133 s; one of
        // 0.05 s runs as 3 of about 0.0167 s.
        impl_->world.stepSimulation(dt, n, dt / static_cast<float>(n));
    }
    // What is awake now is looked at by the next step's collision pass, and has moved.
    const uint32_t next = impl_->steps + 1;
    auto& moving = impl_->world.getNonStaticRigidBodies();
    awakeBodies_.clear();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* body = moving[i];
        if (!body->isActive()) continue;
        // The same mark that Stir makes: the body counts as awake through the coming step.
        impl_->awakeThrough[static_cast<size_t>(body->getUserIndex2())] = next;
        // A negative owner number keeps a body off the list.
        if (!body->isStaticOrKinematicObject() && body->getUserIndex3() >= 0) awakeBodies_.push_back(body->getUserIndex3());
    }
}

// Adds at most one touch per contact manifold, at its deepest point. The list grows over the
// substeps of a frame, so a pair that touches in three of them can appear three times.
void BulletWorld::GatherTouches() {
    // Called after every substep; the first call of a frame starts the list afresh.
    if (!impl_->gathered) {
        touches_.clear();
        impl_->gathered = true;
    }
    btDispatcher& d = impl_->dispatcher;
    int n = d.getNumManifolds();
    const bool skip = impl_->skipResting;
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        // Bullet leaves the contacts of two sleeping objects as they were; Physics keeps what it
        // made of them last time (see resting()).
        if (skip && resting(m->getBody0()->getUserIndex2()) && resting(m->getBody1()->getUserIndex2())) continue;
        int best = -1;
        // Distances are negative where shapes overlap, so the smallest is the deepest: of 0.01 and
        // -0.02 the second wins. Starting at the limit leaves out points at or beyond it.
        float bestDistance = kReportDistance;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            float dist = m->getContactPoint(k).getDistance();
            if (dist < bestDistance) {
                bestDistance = dist;
                best = k;
            }
        }
        // Bullet can keep a manifold for a pair that is merely near, with no point close enough to
        // report.
        if (best < 0) continue;
        const btManifoldPoint& p = m->getContactPoint(best);
        touches_.push_back({m->getBody0()->getUserIndex(), m->getBody1()->getUserIndex(), V(p.getPositionWorldOnB()),
                            V(p.m_normalWorldOnB), bestDistance});
    }
}

bool BulletWorld::RayCast(Vec3 from, Vec3 to, Accept accept, const void* context, Hit& hit) const {
    RayCallback cb(B(from), B(to), accept, context);
    impl_->world.rayTest(B(from), B(to), cb);
    return ToHit(cb, 0, hit);
}

bool BulletWorld::SphereSweep(Vec3 from, Vec3 to, float radius, Accept accept, const void* context, Hit& hit) const {
    // Without a direction the callback's test against the path gives 0 and would turn each hit
    // away, so the answer is known already.
    if (from == to) return false;
    btSphereShape sphere(radius);
    SweepCallback cb(B(from), B(to), accept, context);
    impl_->world.convexSweepTest(&sphere, Pose(from, {}), Pose(to, {}), cb);
    return ToHit(cb, hit);
}

bool BulletWorld::CapsuleSweep(Vec3 from, Vec3 to, float radius, float height, Accept accept, const void* context, Hit& hit) const {
    if (from == to) return false;
    // The height includes the caps, as in MakeShape: 1.8 with radius 0.3 leaves 1.2 between their
    // centres.
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    SweepCallback cb(B(from), B(to), accept, context);
    impl_->world.convexSweepTest(&capsule, Pose(from, {}), Pose(to, {}), cb);
    return ToHit(cb, hit);
}

// Tests one object by its own shape and pose, past the broadphase and the filter, so it also works
// while the object is out of the world.
bool BulletWorld::RayCastOne(int id, Vec3 from, Vec3 to, Hit& hit) const {
    const WorldObject& o = impl_->at(id);
    RayCallback cb(B(from), B(to), nullptr, nullptr);
    btCollisionWorld::rayTestSingle(Pose(from, {}), Pose(to, {}), o.object.get(), o.object->getCollisionShape(),
                                    o.object->getWorldTransform(), cb);
    return ToHit(cb, 0, hit);
}

// The single-object form of SphereSweep, with the same early answer for a sweep that goes nowhere.
bool BulletWorld::SphereSweepOne(int id, Vec3 from, Vec3 to, float radius, Hit& hit) const {
    if (from == to) return false;
    const WorldObject& o = impl_->at(id);
    btSphereShape sphere(radius);
    SweepCallback cb(B(from), B(to), nullptr, nullptr);
    btCollisionWorld::objectQuerySingle(&sphere, Pose(from, {}), Pose(to, {}), o.object.get(), o.object->getCollisionShape(),
                                        o.object->getWorldTransform(), cb, 0);
    return ToHit(cb, hit);
}

namespace {

// Keeps only the deepest overlap a contact test reports. The depth is a negative distance and
// starts at 0, so shapes that merely come near or just touch do not count.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    DeepestContact(const btCollisionObject* self, BulletWorld::Accept a, const void* c) : self(self), accept(a), context(c) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The probe must not meet itself, and zones, which have no contact response, must not
        // push.
        if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return Admit(o, accept, context);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        float d = cp.getDistance();
        // After -0.02 a point at -0.05 replaces it, while one at -0.01 is passed over.
        if (d >= depth) return 0;
        depth = d;
        // The normal points from b toward a; the mover may be either.
        normal = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    const btCollisionObject* self;
    BulletWorld::Accept accept;
    const void* context;
    float depth = 0;
    btVector3 normal{0, 0, 0};
};

} // namespace

// Finds how far an upright capsule must shift to leave what it overlaps. It returns the shift, not
// the new centre, and zero when nothing is in the way. After four rounds some overlap may remain.
Vec3 BulletWorld::CapsulePushOut(Vec3 centre, float radius, float height, Accept accept, const void* context) const {
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    // Lives on the stack and is never added to the world; the test only borrows its shape and
    // pose.
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    Vec3 start = centre;
    // A few rounds, deepest overlap first: pushing out of one surface can push into another.
    for (int round = 0; round < 4; ++round) {
        probe.setWorldTransform(Pose(centre, {}));
        DeepestContact cb(&probe, accept, context);
        impl_->world.contactTest(&probe, cb);
        // An overlap of up to 0.0001 counts as resolved, so rounding does not use up the rounds.
        if (cb.depth >= -1e-4f) break;
        // The depth is negative, so its negation moves the capsule outward along the normal: -0.05
        // against a floor lifts it by 0.05.
        centre += V(cb.normal) * (-cb.depth);
    }
    return centre - start;
}

} // namespace pt
