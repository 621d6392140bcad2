// The kitten's health: the bar and the hurt flash at each hit, and the death that leaves a body,
// hides the main camera and opens the failure dialog through the level controller.
#include <gtest/gtest.h>

#include "game/player/FightRig.hpp"

namespace pt::test {
namespace {

// Asks the object that carries the image, since hiding is done by switching that object off and
// leaves the image itself in place.
bool Shown(const Ref<Image>& i) { return i->object().activeSelf(); }

TEST(PlayerHealthBehaviour, AHitOfTwentyFiveLeavesThreeQuartersAndFlashesForAQuarterSecond) {
    FightRig rig;
    rig.health->TakeDamage(25);
    EXPECT_EQ(rig.health->health, 75);
    EXPECT_FLOAT_EQ(rig.health->HealthBar->fillAmount, 0.75f);
    EXPECT_TRUE(Shown(rig.health->HealthImage));
    EXPECT_TRUE(Shown(rig.health->PlayerHealthBack));
    // The two waits bracket the quarter second: 0.23 s is still inside the flash and 0.27 s is
    // past it, with 0.02 s to spare on either side for the frame step.
    rig.world.Seconds(0.23, kDt);
    EXPECT_TRUE(Shown(rig.health->HealthImage));
    rig.world.Seconds(0.04, kDt);
    EXPECT_FALSE(Shown(rig.health->HealthImage));
    EXPECT_FALSE(rig.health->dead());
}

TEST(PlayerHealthBehaviour, ASecondHitDuringTheFlashDoesNotLengthenIt) {
    FightRig rig;
    rig.health->TakeDamage(10);
    rig.world.Seconds(0.15, kDt);
    // This hit falls at 0.15 s. Had it restarted the flash, the image would stay up until 0.40 s,
    // so finding it hidden at 0.27 s rules that out. The last look, at 0.42 s, finds it still
    // hidden.
    rig.health->TakeDamage(10);
    rig.world.Seconds(0.12, kDt);
    EXPECT_FALSE(Shown(rig.health->HealthImage)) << "hidden a quarter second after the first hit";
    rig.world.Seconds(0.15, kDt);
    EXPECT_FALSE(Shown(rig.health->HealthImage));
    EXPECT_EQ(rig.health->health, 80);
}

// The rows sit around the limit of a full health of 100: 99 leaves 1 and the kitten lives, 100
// leaves exactly 0, and 150 overshoots it.
struct KillCase {
    int damage;
    bool dies;
};
class PlayerDeath : public ::testing::TestWithParam<KillCase> {};

TEST_P(PlayerDeath, ExactlyZeroKillsAndSoDoesBelow) {
    FightRig rig;
    rig.health->TakeDamage(GetParam().damage);
    EXPECT_EQ(rig.health->dead(), GetParam().dies);
    EXPECT_EQ(rig.Count("TestBody"), GetParam().dies ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(PlayerHealthBehaviour, PlayerDeath,
                         ::testing::Values(KillCase{99, false}, KillCase{100, true}, KillCase{150, true}));

TEST(PlayerHealthBehaviour, DeathLeavesABodyAndOpensTheFailureDialogThreeSecondsLater) {
    FightRig rig;
    // A place and heading away from the defaults, so a body created at the origin or facing
    // forward would fail the checks below.
    rig.kitten->transform.SetPosition({2, 0, 3});
    rig.kitten->transform.SetEulerAngles({0, 135, 0});
    // Copied before the hit, so the expected heading does not depend on what the death does to the
    // kitten.
    Quat facing = rig.kitten->transform.rotation();
    Ref<Image> hurt = rig.health->HealthImage;  // the health component goes with the kitten
    rig.health->TakeDamage(100);
    double died = rig.now();

    Object* body = rig.world->Find("TestBody");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->transform.position(), Vec3(2, 0, 3));
    EXPECT_LT(AngleBetween(body->transform.rotation(), facing), 0.01f);
    EXPECT_FALSE(rig.gm->MainCamera->object().activeSelf());
    ASSERT_EQ(rig.PlaysOf("fail"), 1u);
    EXPECT_EQ(rig.health->HealthBar->fillAmount, 0);
    EXPECT_FALSE(Shown(rig.health->HealthBar));

    // The handle tests false once its object is gone, so it can still be asked after the kitten
    // has been removed.
    ObjectHandle kitten = rig.kitten;
    rig.world.Seconds(0.15, kDt);
    EXPECT_TRUE(kitten) << "the kitten lives on for 0.2 s";
    rig.world.Seconds(0.1, kDt);
    EXPECT_FALSE(kitten);

    // The waits add up from the moment of death: 1.05 s here, 2.95 s at the look before the dialog
    // and 3.05 s at the look after it.
    rig.world.Seconds(0.8, kDt);
    EXPECT_FALSE(Shown(hurt)) << "the last flash ends on time, the kitten gone or not";
    rig.world.Seconds(1.9, kDt);
    EXPECT_FALSE(Shown(rig.gm->FailedBox));
    rig.world.Seconds(0.1, kDt);
    EXPECT_TRUE(Shown(rig.gm->FailedBox));
    EXPECT_NEAR(rig.now() - died, 3, 0.1);
    EXPECT_NE(rig.world->Find("TestBody"), nullptr) << "the body stays";
}

TEST(PlayerHealthBehaviour, HitsInTheLastFifthOfASecondLeaveNoSecondBodyAndNoSecondDialog) {
    FightRig rig;
    rig.health->TakeDamage(100);
    // The loop and the checks after it go through the health component, which leaves with the
    // kitten 0.2 s after death, so the ten frames must stay shorter than that. Ten further bites
    // counted in full would take the health from 0 to -100.
    for (int i = 0; i < 10; ++i) {
        rig.health->TakeDamage(10);  // a creature biting every frame
        rig.world.Frames(1, kDt);
    }
    EXPECT_EQ(rig.Count("TestBody"), 1);
    EXPECT_EQ(rig.PlaysOf("fail"), 1u);
    EXPECT_EQ(rig.health->health, 0);
}

struct BackCase {
    bool background;
    bool barHidden;
};
class BarAtDeath : public ::testing::TestWithParam<BackCase> {};

TEST_P(BarAtDeath, IsEmptiedAndHiddenOnlyWithItsBackground) {
    FightRig rig;
    // An empty reference stands for a level without a bar background; death must still go through
    // without it.
    if (!GetParam().background) rig.health->PlayerHealthBack = {};
    rig.health->TakeDamage(60);
    // Two hits of 60 take the health from 100 to 40 and then to -20, so the bar is offered a fill
    // below zero.
    rig.health->TakeDamage(60);
    EXPECT_EQ(!Shown(rig.health->HealthBar), GetParam().barHidden);
    if (GetParam().barHidden) {
        EXPECT_EQ(rig.health->HealthBar->fillAmount, 0);
    } else {
        EXPECT_EQ(rig.health->HealthBar->fillAmount, 0) << "the fill clamps a negative health to 0";
    }
    EXPECT_TRUE(rig.health->dead());
}

INSTANTIATE_TEST_SUITE_P(PlayerHealthBehaviour, BarAtDeath, ::testing::Values(BackCase{true, true}, BackCase{false, false}));

struct HurtSoundCase {
    const char* sound;
    size_t plays;
};
class KittenHurtSound : public ::testing::TestWithParam<HurtSoundCase> {};

TEST_P(KittenHurtSound, AnEmptyOneMakesHitsSilentAndChangesNothingElse) {
    FightRig rig;
    rig.health->HurtSound = GetParam().sound;
    rig.health->TakeDamage(25);
    EXPECT_EQ(rig.PlaysOf("hurt"), GetParam().plays);
    // The total is compared as well as the count for "hurt", so a play recorded under some other
    // name would show up.
    EXPECT_EQ(rig.world->audio().plays().size(), GetParam().plays);
    EXPECT_EQ(rig.health->health, 75);
    EXPECT_FLOAT_EQ(rig.health->HealthBar->fillAmount, 0.75f);
    EXPECT_TRUE(Shown(rig.health->HealthImage));
}

INSTANTIATE_TEST_SUITE_P(PlayerHealthBehaviour, KittenHurtSound,
                         ::testing::Values(HurtSoundCase{"", 0}, HurtSoundCase{"hurt", 1}));

}  // namespace
}  // namespace pt::test
