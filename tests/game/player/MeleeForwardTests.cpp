// The special-attack object: its lifetime and its first enemy.
#include <gtest/gtest.h>

#include "game/player/FightRig.hpp"
#include "game/player/MeleeForward.hpp"

namespace pt::test {
namespace {

TEST(MeleeForward, TouchingNothingItGoesAfterWaitBeforeDestroy) {
    FightRig rig;
    // The handle stays in the test after the object is destroyed and then converts to false, which
    // is how the tests below tell that the bolt has gone.
    ObjectHandle bolt = rig.world->Spawn("TestBolt", {5, 1, 5}, {});
    ASSERT_TRUE(bolt);
    EXPECT_EQ(bolt->Get<MeleeForward>()->WaitBeforeDestroy, 1.0f);
    // The two steps bracket the wait of 1 s: at 0.98 s the bolt must still exist, and at 0.98 +
    // 0.04 = 1.02 s it must not.
    rig.world.Seconds(0.98, kDt);
    EXPECT_TRUE(bolt);
    rig.world.Seconds(0.04, kDt);
    EXPECT_FALSE(bolt);
}

TEST(MeleeForward, TheFirstEnemyInItsZoneTakesItsDamageAndTheObjectGoes) {
    FightRig rig;
    HealthBehaviour* creature = rig.Creature(3);
    ObjectHandle bolt = rig.world->Spawn("TestBolt", creature->transform().position() + Vec3{0, 0.3f, 0}, {});
    rig.world.Frames(2, kDt);
    EXPECT_EQ(creature->health, 75);
    EXPECT_FALSE(bolt);
}

TEST(MeleeForward, BodiesWithoutTheEnemyTagAreIgnoredAndTheObjectStays) {
    FightRig rig;
    HealthBehaviour* ally = rig.Creature(3, "Ally");
    ObjectHandle bolt = rig.world->Spawn("TestBolt", ally->transform().position() + Vec3{0, 0.3f, 0}, {});
    rig.world.Frames(2, kDt);
    EXPECT_EQ(ally->health, 100);
    // Touching the ally must not use the bolt up, because the same bolt has to hit the enemy next.
    EXPECT_TRUE(bolt);
    // Then an enemy walks in.
    HealthBehaviour* enemy = rig.Creature(3);
    rig.world.Frames(2, kDt);
    EXPECT_EQ(enemy->health, 75);
    EXPECT_FALSE(bolt);
}

TEST(MeleeForward, ThreeHitsOnTheSameCreatureCountItOnce) {
    FightRig rig;
    HealthBehaviour* creature = rig.Creature(3);
    // One hit takes 25 (100 to 75 above), so with 20 left the first bolt already kills and the
    // other two meet a creature that is dying.
    creature->health = 20;
    Vec3 at = creature->transform().position() + Vec3{0, 0.3f, 0};
    for (int i = 0; i < 3; ++i) rig.world->Spawn("TestBolt", at, {});
    rig.world.Frames(2, kDt);
    EXPECT_EQ(rig.world->Find("Creature"), nullptr);
    // A death handled twice would leave a second body or move the quest value again.
    EXPECT_EQ(rig.Count("TestBody"), 1);
    EXPECT_EQ(rig.quest->value, 4);
}

}  // namespace
}  // namespace pt::test
