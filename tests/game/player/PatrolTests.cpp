// The patrol: the agent's braking off, and a destination that moves on to the next waypoint in
// every frame, wrapping round; nothing at all without waypoints.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavAgent.hpp"
#include "game/player/Patrol.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

struct PatrolRig {
    explicit PatrolRig(int waypoints) {
        for (int i = 0; i < waypoints; ++i) {
            Object* p = world->CreateObject("Point" + std::to_string(i));
            p->transform.SetPosition({static_cast<float>(i + 1) * 3, 0, 1});
            points.push_back(p);
        }
        Object* watcher = world->CreateObject("Watcher");
        agent = watcher->Add<NavAgent>();
        agent->SetEnabled(false);  // no mesh here: the destinations are what is tested
        patrol = watcher->Add<Patrol>();
        for (Object* p : points) patrol->points.push_back(p);
    }
    World world;
    std::vector<Object*> points;
    NavAgent* agent;
    Patrol* patrol;
};

TEST(Patrol, SwitchesTheAgentsBrakingOffAndHeadsForTheFirstPoint) {
    PatrolRig rig(1);
    rig.world.Frames(1);
    EXPECT_FALSE(rig.agent->autoBraking);
    EXPECT_EQ(rig.agent->destination(), (Vec3{3, 0, 1}));
    rig.world.Frames(5);
    EXPECT_EQ(rig.agent->destination(), (Vec3{3, 0, 1})) << "one waypoint: always the same";
    EXPECT_EQ(rig.patrol->destPoint, 0);
}

TEST(Patrol, DestinationCyclesThroughThePointsOneStepPerFrame) {
    PatrolRig rig(3);
    // The start sends the agent to point 0 and the first update to point 1.
    rig.world.Frames(1);
    EXPECT_EQ(rig.agent->destination().x, 6);
    EXPECT_EQ(rig.patrol->destPoint, 2);
    std::vector<int> indices;
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        rig.world.Frames(1);
        indices.push_back(rig.patrol->destPoint);
        xs.push_back(rig.agent->destination().x);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(xs, (std::vector<float>{9, 3, 6, 9, 3}));
}

TEST(Patrol, WithoutWaypointsDoesNothing) {
    PatrolRig rig(0);
    rig.world.Frames(10);
    EXPECT_EQ(rig.patrol->destPoint, 0);
    EXPECT_FALSE(rig.agent->hasPath());
    EXPECT_TRUE(rig.world.log().Entries().empty());
}

TEST(Patrol, SwitchedOffItSendsNoMoreDestinations) {
    PatrolRig rig(2);
    rig.world.Frames(2);
    int at = rig.patrol->destPoint;
    rig.patrol->SetEnabled(false);
    rig.world.Frames(3);
    EXPECT_EQ(rig.patrol->destPoint, at);
}

}  // namespace
}  // namespace pt::test
