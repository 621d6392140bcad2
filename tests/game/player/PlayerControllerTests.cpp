// The eating gesture: the stick hides at once and comes back 3 s later, and the jump clip plays on
// layer 1 of the model's clip player in either animation mode.
#include <gtest/gtest.h>

#include "game/level/GameManager.hpp"
#include "game/player/KittenRig.hpp"
#include "game/player/PlayerController.hpp"

namespace pt::test {
namespace {

struct EatingRig : KittenRig {
    explicit EatingRig(Mode mode) : KittenRig(mode) {
        Object* level = world->CreateObject("Controller");
        // The controller's own start needs a whole level; only its two GUI operations are used here.
        gm = level->Add<GameManager>();
        gm->SetEnabled(false);
        joystick = world->CreateObject("Joystick");
        gm->Joystick = joystick;
        controller = kitten->Add<PlayerController>();
        controller->GameManage = level;
        Settle();
    }
    GameManager* gm;
    Object* joystick;
    PlayerController* controller;
};

class Eating : public ::testing::TestWithParam<KittenRig::Mode> {};

TEST_P(Eating, HidesTheStickForThreeSecondsAndPlaysTheJumpOnLayerOne) {
    EatingRig rig(GetParam());
    rig.keys().SetButton("Eating", true);
    rig.world.Frames(1, kFrame);
    rig.keys().SetButton("Eating", false);
    EXPECT_FALSE(rig.joystick->activeSelf());
    EXPECT_TRUE(rig.clips->IsPlaying("kitten_jump"));
    EXPECT_EQ(rig.clips->layer("kitten_jump"), 1);

    rig.world.Seconds(2.9, kFrame);
    EXPECT_FALSE(rig.joystick->activeSelf());
    rig.world.Seconds(0.15, kFrame);
    EXPECT_TRUE(rig.joystick->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kitten, Eating, ::testing::Values(KittenRig::Mode::Legacy, KittenRig::Mode::Animator));

TEST(PlayerController, OnlyThePressEats) {
    EatingRig rig(KittenRig::Mode::Legacy);
    rig.keys().SetButton("Eating", true);
    rig.world.Frames(1, kFrame);
    rig.world.Seconds(3.2, kFrame);  // still held: no second gesture
    EXPECT_TRUE(rig.joystick->activeSelf());
}

TEST(PlayerController, StickComesBackEvenIfTheKittenIsGone) {
    EatingRig rig(KittenRig::Mode::Legacy);
    rig.controller->Eating();
    rig.world->Remove(rig.kitten);
    rig.world.Seconds(3.1, kFrame);
    EXPECT_TRUE(rig.joystick->activeSelf());
}

TEST(PlayerController, MissingLevelControllerIsNamedAndNothingElseHappens) {
    EatingRig rig(KittenRig::Mode::Legacy);
    rig.controller->GameManage = rig.kitten;
    rig.controller->Eating();
    EXPECT_TRUE(rig.world.log().HasFragment("GameManage names no object with a GameManager"));
    EXPECT_FALSE(rig.clips->IsPlaying("kitten_jump"));
}

}  // namespace
}  // namespace pt::test
