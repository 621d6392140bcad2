// The kitten's bite and special attack: the lock, the delays, the sphere cast's reach and what
// absorbs it, and the 7 s control swap.
#include <string>

#include <gtest/gtest.h>

#include "game/player/FightRig.hpp"

namespace pt::test {
namespace {

// Reads the object's own switch, not its parents'. That is enough here because the rig makes each
// control directly in the world.
bool Shown(const ObjectHandle& o) { return o->activeSelf(); }

// Each test of this suite runs once per animation mode. The rig's animator pointer tells a test
// whether to look at the animator's state or at the clip player.
class AttackClips : public ::testing::TestWithParam<FightRig::Mode> {};

// Control 3 still shown and control 4 still hidden mean that no swap began. The 1.5 s wait
// outlasts the special's 1.2 s delay, so a special started by mistake would have left its bolt and
// its sound by then.
TEST_P(AttackClips, FireOneAndFireTwoInOneFrameStartOnlyTheBite) {
    FightRig rig(GetParam());
    rig.Press({"Fire1", "Fire2"});
    if (rig.animator) {
        EXPECT_EQ(rig.animator->currentState(), "kitten_attack");
    } else {
        EXPECT_TRUE(rig.clips->IsPlaying("kitten_attack"));
        EXPECT_EQ(rig.clips->layer("kitten_attack"), 1);
        EXPECT_FALSE(rig.clips->IsPlaying("kitten_special"));
    }
    EXPECT_EQ(rig.PlaysOf("bite"), 1u);
    EXPECT_TRUE(Shown(rig.gm->CfppButtons[3]));
    EXPECT_FALSE(Shown(rig.gm->CfppButtons[4]));
    rig.world.Seconds(1.5, kDt);
    EXPECT_EQ(rig.Count("TestBolt"), 0);
    EXPECT_EQ(rig.PlaysOf("pop"), 0u);
}

TEST_P(AttackClips, TheSpecialClipAndTheControlSwapComeAtOnceTheObjectAfterOnePointTwoSeconds) {
    FightRig rig(GetParam());
    // The quarter turn gives the bolt a rotation to copy; with the kitten unturned, a bolt that
    // ignored the kitten's rotation would pass too.
    rig.kitten->transform.SetEulerAngles({0, 90, 0});
    rig.Press({"Fire2"});
    double pressed = rig.now();
    if (rig.animator) {
        EXPECT_EQ(rig.animator->currentState(), "kitten_special");
    } else {
        EXPECT_TRUE(rig.clips->IsPlaying("kitten_special"));
        EXPECT_EQ(rig.clips->layer("kitten_special"), 1);
    }
    EXPECT_FALSE(Shown(rig.gm->CfppButtons[3]));
    EXPECT_TRUE(Shown(rig.gm->CfppButtons[4]));

    // The two waits bracket the 1.2 s delay: nothing at about 1.17 s after the press, bolt and
    // sound at about 1.22 s.
    rig.world.Seconds(1.17, kDt);
    EXPECT_EQ(rig.Count("TestBolt"), 0);
    EXPECT_EQ(rig.PlaysOf("pop"), 0u);
    rig.world.Seconds(0.05, kDt);
    ASSERT_EQ(rig.Count("TestBolt"), 1);
    EXPECT_EQ(rig.PlaysOf("pop"), 1u);
    Object* bolt = rig.world->Find("TestBolt");
    Vec3 expected = rig.kitten->transform.position() + Vec3{0, 0.4f, 0};
    EXPECT_LT(Distance(bolt->transform.position(), expected), 1e-4f);
    EXPECT_LT(AngleBetween(bolt->transform.rotation(), rig.kitten->transform.rotation()), 0.01f);

    // Subtracting the time already run since the press brings the clock to about 6.97 s, where the
    // swap still holds. The next 0.05 s crosses 7 s and the controls change back.
    rig.world.Seconds(7 - 0.03 - (rig.now() - pressed), kDt);
    EXPECT_FALSE(Shown(rig.gm->CfppButtons[3]));
    EXPECT_TRUE(Shown(rig.gm->CfppButtons[4]));
    rig.world.Seconds(0.05, kDt);
    EXPECT_TRUE(Shown(rig.gm->CfppButtons[3]));
    EXPECT_FALSE(Shown(rig.gm->CfppButtons[4]));
}

INSTANTIATE_TEST_SUITE_P(Kitten, AttackClips, ::testing::Values(FightRig::Mode::Legacy, FightRig::Mode::Animator),
                         [](const auto& i) { return std::string(i.param == FightRig::Mode::Legacy ? "Legacy" : "Animator"); });

// The lock is lengthened to 1 s so that both later presses, little more than 0.2 s after the
// first, fall inside it. The clips are stopped by hand first, so a clip found playing afterwards
// could only come from a press that got through. The last 2 s would reveal a special that was
// merely delayed.
TEST(AttackBehaviour, PressesDuringAnAttackDoNothing) {
    FightRig rig;
    rig.attack->attackwait = 1;
    rig.Press({"Fire1"});
    rig.world.Seconds(0.2, kDt);
    rig.clips->Stop();
    rig.Press({"Fire1"});
    rig.Press({"Fire2"});
    EXPECT_EQ(rig.PlaysOf("bite"), 1u);
    EXPECT_FALSE(rig.clips->IsPlaying("kitten_attack"));
    EXPECT_FALSE(rig.clips->IsPlaying("kitten_special"));
    EXPECT_TRUE(Shown(rig.gm->CfppButtons[3]));
    rig.world.Seconds(2, kDt);
    EXPECT_EQ(rig.Count("TestBolt"), 0);
}

// The lock of 0.3 s is shorter than the 0.6 s a bite takes to land, so the second bite starts
// while the first is still on its way. Each must keep its own timer: health goes 100, 60, 20, with
// each drop checked about 0.02 s before and after it is due. The tolerance of one and a half
// frames allows for presses falling on whole frames.
TEST(AttackBehaviour, WithAWaitOfPointThreeASecondBiteLandsPointThreeAfterTheFirst) {
    FightRig rig;
    HealthBehaviour* creature = rig.Creature(1.0f);
    rig.Press({"Fire1"});
    double first = rig.now();
    rig.world.Seconds(0.27, kDt);
    rig.Press({"Fire1"});  // still locked
    EXPECT_EQ(rig.PlaysOf("bite"), 1u);
    rig.world.Seconds(0.3 - (rig.now() - first), kDt);
    rig.Press({"Fire1"});
    double second = rig.now();
    EXPECT_EQ(rig.PlaysOf("bite"), 2u);
    EXPECT_NEAR(second - first, 0.3, 1.5 * kDt);

    rig.world.Seconds(first + 0.58 - rig.now(), kDt);
    EXPECT_EQ(creature->health, 100);
    rig.world.Seconds(0.04, kDt);
    EXPECT_EQ(creature->health, 60) << "the first lands 0.6 s after its press";
    rig.world.Seconds(second + 0.58 - rig.now(), kDt);
    EXPECT_EQ(creature->health, 60);
    rig.world.Seconds(0.04, kDt);
    EXPECT_EQ(creature->health, 20) << "the second 0.6 s after its own";
}

// One creature placed against one reach. With hitRange 1 the limit is 1.3: at 1.5 ahead the near
// face is at 1.25 and is hit, at 1.7 it is at 1.45 and is missed. At 3 ahead the face is at 2.75,
// which takes hitRange 3, whose limit is 3.3.
struct ReachCase {
    const char* name;
    float ahead;      // the creature's position in front of the kitten; its near face 0.25 nearer
    int hitRange;
    bool hurt;
};
class BiteReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(BiteReach, TheSphereTravelsHitRangeFromPointThreeAboveTheKitten) {
    const ReachCase& c = GetParam();
    FightRig rig;
    rig.attack->hitRange = c.hitRange;
    HealthBehaviour* creature = rig.Creature(c.ahead);
    rig.world.Frames(1, kDt);
    // Called directly, this casts and deals its damage at once, so the test needs neither a press
    // nor the 0.6 s wait. A miss leaves hit empty.
    rig.attack->AttackHitWait();
    EXPECT_EQ(creature->health, c.hurt ? 60 : 100);
    EXPECT_EQ(rig.attack->hit.has_value(), c.hurt);
}

// The sphere (the mover's radius, 0.3) touches a face at most hitRange + 0.3 ahead of its start.
INSTANTIATE_TEST_SUITE_P(AttackBehaviour, BiteReach,
                         ::testing::Values(ReachCase{"Close", 0.6f, 1, true}, ReachCase{"JustInReach", 1.5f, 1, true},
                                           ReachCase{"JustOutOfReach", 1.7f, 1, false},
                                           ReachCase{"Far", 3, 1, false}, ReachCase{"FarWithALongerReach", 3, 3, true}),
                         [](const auto& i) { return std::string(i.param.name); });

struct AbsorbCase {
    const char* name;
    const char* tag;
};
class BiteAbsorbed : public ::testing::TestWithParam<AbsorbCase> {};

// The creature behind has its near face at 1.75, well within the reach of 3.3, so only the one in
// front can be what spares it. Hit still records that first object although its tag keeps it from
// harm. Both are named Creature, so they are told apart by pointer.
TEST_P(BiteAbsorbed, ByWhateverIsNotAnEnemyFirstInTheWay) {
    FightRig rig;
    rig.attack->hitRange = 3;
    HealthBehaviour* behind = rig.Creature(2.0f);
    HealthBehaviour* inFront = rig.Creature(0.8f, GetParam().tag);
    rig.world.Frames(1, kDt);
    rig.attack->AttackHitWait();
    EXPECT_EQ(behind->health, 100);
    EXPECT_EQ(inFront->health, 100);
    ASSERT_TRUE(rig.attack->hit.has_value());
    EXPECT_EQ(rig.attack->hit->object.Get(), &inFront->object());
}

INSTANTIATE_TEST_SUITE_P(AttackBehaviour, BiteAbsorbed,
                         ::testing::Values(AbsorbCase{"AWall", "Untagged"}, AbsorbCase{"AnAlly", "Ally"},
                                           AbsorbCase{"AProp", "Wall"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Two bites leave 20 health and the third takes the last of it. Waiting 0.7 s per round lets the
// bite land and the lock run out before the next press. The quest count drops from the rig's 5 to
// 4, once for the one death.
TEST(AttackBehaviour, ThreeBitesOfFortyKillAndCountTheCreature) {
    FightRig rig;
    rig.Creature(1.0f);
    for (int i = 0; i < 3; ++i) {
        rig.Press({"Fire1"});
        rig.world.Seconds(0.7, kDt);
    }
    EXPECT_EQ(rig.world->Find("Creature"), nullptr);
    EXPECT_EQ(rig.Count("TestBody"), 1);
    EXPECT_EQ(rig.quest->value, 4);
    EXPECT_EQ(rig.PlaysOf("bite"), 3u);
}

TEST(AttackBehaviour, TheHitFollowsEvenIfTheKittenTurnedAway) {
    FightRig rig;
    HealthBehaviour* creature = rig.Creature(1.0f);
    rig.Press({"Fire1"});
    // The turn comes after the press but before the landing, so the direction must be read at the
    // landing for the creature to be spared.
    rig.kitten->transform.SetEulerAngles({0, 180, 0});
    rig.world.Seconds(0.7, kDt);
    EXPECT_EQ(creature->health, 100) << "the cast goes where the kitten faces when it lands";
    EXPECT_FALSE(rig.attack->hit.has_value());
}

TEST(AttackBehaviour, WithoutTheSpecialControlsTheSwapIsNamedAndTheAttackStillComes) {
    FightRig rig;
    // Three entries leave indices 0 to 2, so both controls of the swap are absent. The log must
    // name them, and the bolt must still come after its 1.2 s.
    rig.gm->CfppButtons.resize(3);
    rig.Press({"Fire2"});
    EXPECT_TRUE(rig.world.log().HasFragment("CfppButtons 3 and 4"));
    rig.world.Seconds(1.3, kDt);
    EXPECT_EQ(rig.Count("TestBolt"), 1);
}

}  // namespace
}  // namespace pt::test
