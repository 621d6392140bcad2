// A walker's fall: gravity it never forgets.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "game/creatures/EnemyMove.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// Checks that a walker's downward speed grows by 20 a second without end, whether it is held by
// the ground, set off a ledge or has no mover at all. Each test steps whole frames and compares
// moveDirection or the height with the sum worked out by hand.
constexpr float kDt = 1.0f / 60.0f;

struct WalkerRig {
    WalkerRig() {
        Object* ledge = world->CreateObject("Ledge");
        ledge->transform.SetPosition({0, -0.5f, 0});
        ledge->Add<BoxCollider>()->size = {4, 1, 4};
        creature = world->CreateObject("Dog");
        creature->transform.SetPosition({0, 0.1f, 0});
        auto* mover = creature->Add<CharacterMover>();
        mover->height = 0.8f;
        mover->radius = 0.3f;
        mover->center = {0, 0.4f, 0};
        mover->Refresh();
        walker = creature->Add<EnemyMove>();
    }
    World world;
    Object* creature;
    EnemyMove* walker;
};

// 600 frames of 1/60 s at 20 a second make -200. Landing does not reset the speed; the ground only
// stops the movement.
TEST(EnemyMove, StandingOnTheGroundForTenSecondsBuildsMinusTwoHundred) {
    WalkerRig rig;
    rig.world.Frames(600, kDt);
    EXPECT_NEAR(rig.walker->moveDirection.y, -200, 0.05f);
    EXPECT_EQ(rig.walker->moveDirection.x, 0);
    EXPECT_EQ(rig.walker->moveDirection.z, 0);
    EXPECT_NEAR(rig.creature->transform.position().y, 0, 0.1f) << "the ground holds it";
    EXPECT_TRUE(rig.walker->controller->isGrounded());
}

TEST(EnemyMove, OffTheLedgeItDropsAtTheSpeedBuiltUpSoFar) {
    WalkerRig rig;
    rig.world.Frames(600, kDt);
    float before = rig.creature->transform.position().y;
    // x = 10 is well past the ledge, which ends at 2. The next frame adds 20/60 to the 200 and
    // drops the walker about 3.34 units at once.
    rig.creature->transform.SetPosition({10, before, 0});  // set off the edge, as the chase moves it
    rig.world.Frames(1, kDt);
    EXPECT_NEAR(before - rig.creature->transform.position().y, (200 + 20 * kDt) * kDt, 0.01f);
}

TEST(EnemyMove, WithoutAMoverItNamesTheObjectAndStillCountsItsSpeed) {
    World world;
    Object* o = world->CreateObject("Floater");
    auto* walker = o->Add<EnemyMove>();
    world.Frames(60, kDt);
    EXPECT_TRUE(world.log().HasFragment("EnemyMove on 'Floater' needs a CharacterMover"));
    EXPECT_NEAR(walker->moveDirection.y, -20, 0.01f);
    EXPECT_EQ(o->transform.position(), Vec3::Zero());
}

}  // namespace
}  // namespace pt::test
