// Navigation: a mesh baked from a level's static colliders, agents that walk it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {
namespace {

// Every step is a sixtieth of a second, so 30 steps are half a second and Walk's default 900 are
// 15 seconds.
constexpr float kDt = 1.0f / 60.0f;

class Level : public ::testing::Test {
protected:
    // A 30 m square of ground with a wall across the middle, from x = -6 to 6 at z = 0.
    Object* MakeLevel(float wallLength = 12) {
        // The ground is 1 m thick and centred at y = -0.5, so its top is at y = 0, where the
        // agents are placed; the wall fills z from -0.5 to 0.5.
        Object* root = scene.CreateObject("Level");
        Object* ground = scene.CreateObject("Ground", root);
        ground->transform.localPosition = {0, -0.5f, 0};
        ground->Add<BoxCollider>()->size = {30, 1, 30};
        Object* wall = scene.CreateObject("Wall", root);
        wall->transform.localPosition = {0, 1, 0};
        wall->Add<BoxCollider>()->size = {wallLength, 2, 1};
        // A pushable crate is not level geometry.
        Object* crate = scene.CreateObject("Crate", root);
        crate->transform.localPosition = {-10, 0.5f, -10};
        crate->Add<BoxCollider>();
        crate->Add<Rigidbody>();
        // Repeated calls point surface at the newest level. Its mesh can be read after the next
        // Step.
        surface = root->Add<NavMeshSurface>();
        return root;
    }
    NavAgent* Agent(Vec3 at) {
        Object* o = scene.CreateObject("Watcher");
        o->transform.SetPosition(at);
        return o->Add<NavAgent>();
    }
    // Steps until the agent arrives (or the time runs out), keeping every position.
    std::vector<Vec3> Walk(NavAgent* a, int maxFrames = 900) {
        // An agent that has already arrived gives an empty path, so set a destination first;
        // callers read path.back().
        std::vector<Vec3> path;
        for (int i = 0; i < maxFrames && !a->arrived(); ++i) {
            scene.Step(kDt);
            path.push_back(a->transform().position());
        }
        return path;
    }
    Scene scene;
    NavMeshSurface* surface = nullptr;
};

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(Level, AnAgentWalksAroundAnObstacleToItsDestination) {
    MakeLevel();
    NavAgent* agent = Agent({0, 0, -8});
    agent->speed = 5;
    agent->SetDestination({0, 0, 8});
    std::vector<Vec3> path = Walk(agent);
    ASSERT_TRUE(agent->arrived());
    EXPECT_LT(Flat(path.back(), {0, 0, 8}), 0.05f);
    EXPECT_NEAR(path.back().y, 0, 0.25f) << "kept on the ground's surface";
    float widest = 0;
    for (Vec3 p : path) {
        // This band is half the wall's thickness plus the agent's radius. Inside it, an agent with
        // |x| of 6 or less would be in the wall or brushing it.
        if (std::abs(p.z) < 0.5f + surface->agentRadius) {
            EXPECT_GT(std::abs(p.x), 6.0f) << "through the wall at z " << p.z;
        }
        widest = std::max(widest, std::abs(p.x));
    }
    EXPECT_GT(widest, 6.0f) << "went round the end of the wall";
    EXPECT_LT(widest, 8.0f) << "and not far out of its way";

    auto corners = scene.nav().FindPath({0, 0, -8}, {0, 0, 8});
    ASSERT_TRUE(corners);
    // Two corners would be start and goal alone; going round an end of the wall adds at least one.
    EXPECT_GE(corners->size(), 3u) << "a straight line would cross the wall";
}

TEST_F(Level, AnAgentFacesItsWay) {
    MakeLevel();
    NavAgent* agent = Agent({-12, 0, -8});
    // So high a turning speed leaves only the direction to test: yaw 90 faces +X, the way to the
    // destination.
    agent->angularSpeed = 10000;
    agent->SetDestination({12, 0, -8});
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    EXPECT_NEAR(agent->transform().eulerAngles().y, 90, 1);
}

TEST_F(Level, ADisabledAgentLeavesItsObjectAlone) {
    MakeLevel();
    NavAgent* agent = Agent({-12, 0, -8});
    agent->SetDestination({12, 0, -8});
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    agent->SetEnabled(false);
    Vec3 stopped = agent->transform().position();
    Quat facing = agent->transform().rotation();
    for (int i = 0; i < 60; ++i) scene.Step(kDt);
    EXPECT_EQ(agent->transform().position(), stopped);
    EXPECT_EQ(agent->transform().rotation(), facing);
    // Moved by hand meanwhile, it carries on from there once enabled.
    agent->transform().SetPosition({-12, 0, 8});
    // No new destination is set, so the old one must survive. From z = 8 the straight line to it
    // crosses the wall at x = 0, so the route has to be found anew.
    agent->SetEnabled(true);
    Walk(agent);
    EXPECT_TRUE(agent->arrived());
    EXPECT_LT(Flat(agent->transform().position(), {12, 0, -8}), 0.05f);
}

TEST_F(Level, WithoutAutoBrakingAnAgentKeepsItsSpeedToTheEnd) {
    MakeLevel();
    for (bool braking : {false, true}) {
        NavAgent* agent = Agent({-12, 0, -8});
        agent->speed = 4;
        agent->acceleration = 8;  // full speed after half a second, a braking distance of 1 m
        agent->autoBraking = braking;
        agent->SetDestination({8, 0, -8});
        std::vector<Vec3> path = Walk(agent);
        ASSERT_TRUE(agent->arrived());
        ASSERT_GT(path.size(), 10u);
        // Over the second half of the way, every frame but the last covers speed × frame time.
        int slowFrames = 0;
        // A full-speed frame covers 4 / 60 = 0.0667 m, and one below 99 % of that counts as slow.
        // Speeding up takes the first metre of 20, well before the half; the last frame may cover
        // just what is left.
        for (size_t i = path.size() / 2; i + 1 < path.size(); ++i)
            if (Flat(path[i], path[i - 1]) < agent->speed * kDt * 0.99f) ++slowFrames;
        if (braking) {
            EXPECT_GT(slowFrames, 0) << "auto-braking slows down before the end";
        } else {
            EXPECT_EQ(slowFrames, 0);
        }
        // Gone before the next round puts another agent on the same start, so the two never walk
        // together.
        scene.Remove(&agent->object());
        scene.Step(kDt);
    }
}

TEST_F(Level, AStoppingDistanceEndsTheWalkShortOfTheDestination) {
    MakeLevel();
    NavAgent* agent = Agent({-12, 0, -8});
    agent->stoppingDistance = 2;
    agent->SetDestination({0, 0, -8});
    Walk(agent);
    EXPECT_NEAR(Flat(agent->transform().position(), {0, 0, -8}), 2, 0.05f);
}

TEST_F(Level, AnAgentOffTheMeshStandsStill) {
    MakeLevel();
    // The ground ends 15 m from the centre, far short of this point. The agent must not be snapped
    // onto the mesh.
    NavAgent* agent = Agent({100, 0, 100});
    agent->SetDestination({0, 0, -8});
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    EXPECT_EQ(agent->transform().position(), (Vec3{100, 0, 100}));
}

TEST_F(Level, TheSameLevelLoadedAgainReusesItsMesh) {
    Object* first = MakeLevel();
    scene.Step(kDt);
    ASSERT_TRUE(surface->mesh());
    EXPECT_EQ(scene.nav().bakes(), 1u);
    scene.Remove(first);
    scene.Step(kDt);
    // New objects, same shapes: the cache must go by geometry, not by object identity.
    MakeLevel();
    scene.Step(kDt);
    EXPECT_EQ(scene.nav().bakes(), 1u) << "taken from the cache";
    ASSERT_TRUE(surface->mesh());

    Object* other = MakeLevel(4);
    // Set 100 m aside so that it clears the level still standing; its 4 m wall makes the geometry
    // new.
    other->transform.SetPosition({100, 0, 0});
    scene.Step(kDt);
    EXPECT_EQ(scene.nav().bakes(), 2u) << "other geometry is baked";
}

TEST_F(Level, ALevelWithNothingToStandOnSaysSo) {
    Object* root = scene.CreateObject("Empty");
    auto* s = root->Add<NavMeshSurface>();
    // The root has no colliders, so the step has nothing to bake: mesh() stays null and the log
    // names the object.
    scene.Step(kDt);
    EXPECT_FALSE(s->mesh());
    EXPECT_TRUE(scene.log().HasFragment("NavMeshSurface on 'Empty': no level geometry"));
}

} // namespace
} // namespace pt
