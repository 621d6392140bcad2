// One physics frame of a level-sized world: ground and 50 walls, 200 dynamic boxes, 20 kinematic
// creatures that move by setting their position, 20 zones, the kitten's mover and 100 casts.
// The engine's frame is timed against a bare Bullet world of the same bodies built straight on
// Bullet, in the same run, frame by frame in turn:
//   stepRatio  the engine's physics phase (transform sync both ways, the step, zone and contact
//              events) against a bare stepSimulation; the goal is 1.3 or less;
//   ratio      the engine's whole physics frame (the phase, the mover's move, the 100 casts)
//              against the bare step plus the same 100 casts made with Bullet's own callbacks.
// The bare world has no mover logic: the mover's sweeps are all engine cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace {

using namespace pt;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWalls = 50, kBoxes = 200, kCreatures = 20, kZones = 20, kCasts = 100;

// The layout both worlds share.
struct Layout {
    struct Item {
        Vec3 position, size;
    };
    std::vector<Item> walls, boxes, zones;
    Layout() {
        for (int i = 0; i < kWalls; ++i)
            walls.push_back({{-45.0f + 9.0f * static_cast<float>(i % 10), 1.5f, -40.0f + 20.0f * static_cast<float>(i / 10)}, {1, 3, 6}});
        for (int i = 0; i < kBoxes; ++i)
            boxes.push_back({{-38.0f + 4.0f * static_cast<float>(i % 20), 0.5f + 1.1f * static_cast<float>(i / 100), -34.0f + 7.0f * static_cast<float>((i / 20) % 5)}, {1, 1, 1}});
        for (int i = 0; i < kZones; ++i)
            zones.push_back({{-40.0f + 8.0f * static_cast<float>(i % 10), 1, 10.0f + 12.0f * static_cast<float>(i / 10)}, {3, 2, 3}});
    }
    static Vec3 Creature(int i, int frame) {
        float a = static_cast<float>(frame) * 0.02f + static_cast<float>(i);
        return {-40.0f + 4.0f * static_cast<float>(i) + 2 * std::cos(a), 0, 15.0f + 2 * std::sin(a)};
    }
};

struct EngineWorld {
    Scene scene;
    std::vector<Object*> creatures;
    CharacterMover* kitten = nullptr;
    float fall = 0;
    int frame = 0;

    explicit EngineWorld(const Layout& l) {
        Object* ground = scene.CreateObject("Ground");
        ground->transform.SetPosition({0, -0.5f, 0});
        ground->Add<BoxCollider>()->size = {100, 1, 100};
        auto box = [&](const Layout::Item& it, bool trigger) {
            Object* o = scene.CreateObject("Box");
            o->transform.SetPosition(it.position);
            auto* c = o->Add<BoxCollider>();
            c->size = it.size;
            c->isTrigger = trigger;
            return o;
        };
        for (auto& w : l.walls) box(w, false);
        for (auto& b : l.boxes) box(b, false)->Add<Rigidbody>();
        for (auto& z : l.zones) box(z, true);
        for (int i = 0; i < kCreatures; ++i) {
            Object* o = scene.CreateObject("Creature");
            o->tag = "Enemy";
            o->transform.SetPosition(Layout::Creature(i, 0));
            o->Add<CapsuleCollider>()->center = {0, 1, 0};
            o->Add<Rigidbody>()->isKinematic = true;
            creatures.push_back(o);
        }
        Object* k = scene.CreateObject("Kitten");
        k->tag = "Player";
        k->transform.SetPosition({0, 0.1f, 30});
        kitten = k->Add<CharacterMover>();
        kitten->center = {0, 1, 0};
    }

    // What the game does in a frame besides the physics phase: creatures step, the kitten moves,
    // bites, creatures' rays and the camera's line.
    int GameSide() {
        for (int i = 0; i < kCreatures; ++i) creatures[static_cast<size_t>(i)]->transform.SetPosition(Layout::Creature(i, frame));
        fall = kitten->isGrounded() ? -20 * kDt : fall - 20 * kDt;
        float a = static_cast<float>(frame) * 0.01f;
        kitten->Move(Vec3{6 * std::cos(a), fall, 6 * std::sin(a)} * kDt);
        Physics& p = scene.physics();
        int hits = 0;
        Vec3 at = kitten->transform().position();
        QueryOptions own;
        own.ignore = kitten->object();
        for (int i = 0; i < kCasts; ++i) {
            float d = static_cast<float>(i) * 0.0628f;
            Vec3 dir{std::cos(d), 0, std::sin(d)};
            Vec3 from = Vec3{-45.0f + 0.9f * static_cast<float>(i), 0.5f, 0};
            if (i < 50) hits += p.Raycast(from, dir, 10).has_value();
            else if (i < 80) hits += p.SphereCast(at + Vec3{0, 0.3f, 0}, 0.5f, dir, 1, own).has_value();
            else hits += p.Linecast(at + Vec3{0, 1.2f, 0}, at + Vec3{0, 1.2f, 0} - dir * 4).has_value();
        }
        ++frame;
        return hits;
    }
};

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> creatures;
    int frame = 0;

    btRigidBody* Add(btCollisionShape* s, float mass, Vec3 p, int flags) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
        info.m_startWorldTransform.setOrigin({p.x, p.y, p.z});
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        btRigidBody* raw = body.get();
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }
    btCollisionShape* Box(Vec3 size) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
        return shapes.back().get();
    }
    explicit BareWorld(const Layout& l) {
        world.setGravity({0, -9.81f, 0});
        // The engine's world settings: only moved objects get their bounds refreshed.
        world.setForceUpdateAllAabbs(false);
        Add(Box({100, 1, 100}), 0, {0, -0.5f, 0}, 0);
        for (auto& w : l.walls) Add(Box(w.size), 0, w.position, 0);
        for (auto& b : l.boxes) Add(Box(b.size), 1, b.position, 0);
        for (auto& z : l.zones) Add(Box(z.size), 0, z.position, btCollisionObject::CF_NO_CONTACT_RESPONSE);
        for (int i = 0; i < kCreatures; ++i) {
            shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
            btRigidBody* c = Add(shapes.back().get(), 0, Layout::Creature(i, 0) + Vec3{0, 1, 0}, btCollisionObject::CF_KINEMATIC_OBJECT);
            c->setActivationState(DISABLE_DEACTIVATION);
            creatures.push_back(c);
        }
        shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
        kitten = Add(shapes.back().get(), 0, {0, 1.1f, 30}, btCollisionObject::CF_KINEMATIC_OBJECT);
        kitten->setActivationState(DISABLE_DEACTIVATION);
    }
    btRigidBody* kitten = nullptr;

    // The same casts as the engine's, through Bullet's own closest-hit callbacks.
    int Casts(Vec3 at) {
        struct NotKitten : btCollisionWorld::ClosestConvexResultCallback {
            using ClosestConvexResultCallback::ClosestConvexResultCallback;
            const btCollisionObject* self = nullptr;
            bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
        };
        btSphereShape sphere(0.5f);
        int hits = 0;
        auto v = [](Vec3 a) { return btVector3(a.x, a.y, a.z); };
        for (int i = 0; i < kCasts; ++i) {
            float d = static_cast<float>(i) * 0.0628f;
            Vec3 dir{std::cos(d), 0, std::sin(d)};
            Vec3 from = Vec3{-45.0f + 0.9f * static_cast<float>(i), 0.5f, 0}, to = from + dir * 10;
            if (i >= 80) {
                from = at + Vec3{0, 1.2f, 0};
                to = from - dir * 4;
            }
            if (i < 50 || i >= 80) {
                btCollisionWorld::ClosestRayResultCallback cb(v(from), v(to));
                world.rayTest(v(from), v(to), cb);
                hits += cb.hasHit();
            } else {
                Vec3 a = at + Vec3{0, 0.3f, 0}, b = a + dir;
                NotKitten cb(v(a), v(b));
                cb.self = kitten;
                btTransform ta, tb;
                ta.setIdentity();
                tb.setIdentity();
                ta.setOrigin(v(a));
                tb.setOrigin(v(b));
                world.convexSweepTest(&sphere, ta, tb, cb);
                hits += cb.hasHit();
            }
        }
        return hits;
    }

    // Dynamic bodies Bullet has not put to sleep.
    int Awake() const {
        int n = 0;
        for (auto& o : objects) n += o->isActive() && !o->isStaticObject();
        return n;
    }

    // The kitten's capsule goes where the engine's mover took it, as the engine's does.
    void Frame(Vec3 kittenAt) {
        btTransform k = kitten->getWorldTransform();
        k.setOrigin({kittenAt.x, kittenAt.y + 1, kittenAt.z});
        kitten->setWorldTransform(k);
        for (int i = 0; i < kCreatures; ++i) {
            Vec3 p = Layout::Creature(i, frame) + Vec3{0, 1, 0};
            btTransform t = creatures[static_cast<size_t>(i)]->getWorldTransform();
            t.setOrigin({p.x, p.y, p.z});
            creatures[static_cast<size_t>(i)]->setWorldTransform(t);
        }
        world.stepSimulation(kDt, 1, kDt);
        ++frame;
    }
};

void BM_PhysicsFrame(benchmark::State& state) {
    Layout layout;
    EngineWorld engine(layout);
    BareWorld bare(layout);
    // Let both settle the same way before timing, until every box has gone to sleep on both
    // sides: the timed frames are then the steady frames of a level, not the first seconds.
    for (int i = 0; i < 120 || (i < 1200 && (bare.Awake() > 0 || engine.scene.physics().BodiesAwake() > 0)); ++i) {
        engine.GameSide();
        engine.scene.Step(kDt);
        bare.Frame(engine.kitten->transform().position());
    }
    using Clock = std::chrono::steady_clock;
    double engineTotal = 0, engineStep = 0, bareStep = 0, bareTotal = 0;
    auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(engine.GameSide());
        auto t1 = Clock::now();
        // The physics phase alone, not the rest of the scene's frame (the frame time stays 1/60).
        engine.scene.physics().OnPhysicsPhase();
        auto t2 = Clock::now();
        Vec3 at = engine.kitten->transform().position();
        bare.Frame(at);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(bare.Casts(at));
        auto t4 = Clock::now();
        engineTotal += seconds(t0, t2);
        engineStep += seconds(t1, t2);
        bareStep += seconds(t2, t3);
        bareTotal += seconds(t2, t4);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineTotal / n * 1e6;
    state.counters["phase_us"] = engineStep / n * 1e6;
    state.counters["bareStep_us"] = bareStep / n * 1e6;
    state.counters["bare_us"] = bareTotal / n * 1e6;
    state.counters["ratio"] = engineTotal / bareTotal;
    state.counters["stepRatio"] = engineStep / bareStep;
    // Both sides must time the same sleeping bodies for the ratio to be like for like.
    state.counters["bare_awake"] = bare.Awake();
    state.counters["engine_awake"] = static_cast<double>(engine.scene.physics().BodiesAwake());
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
