// The kitten's locomotion animation: the choice table in both modes, the boundaries (V exactly
// 0.9, tiny V, backwards), the airborne reset, a stopped clock, and the start-up speed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/player/KittenRig.hpp"

namespace pt::test {
namespace {

// Long enough for any cross-fade (at most 0.3 s) to finish.
constexpr int kFadeFrames = 30;

struct Row {
    float v;
    bool sprint;
    bool walk;             // animator: "walk" after the frame
    bool run;              // animator: "run" after the frame
    const char* legacy;    // legacy: the clip left playing on layer 0
    friend void PrintTo(const Row& r, std::ostream* os) { *os << "V=" << r.v << (r.sprint ? " sprinting" : ""); }
};

class ChoiceTable : public ::testing::TestWithParam<Row> {};

// The grounded kitten's animation for one row, from a kitten standing still (walk false).
TEST_P(ChoiceTable, AnimatorMode) {
    const Row& r = GetParam();
    KittenRig rig(KittenRig::Mode::Animator);
    rig.Settle();
    rig.move->speed = 0;  // the animation is chosen from the stick; the kitten need not go anywhere
    rig.keys().SetAxis("Vertical", r.v);
    rig.input->sprint = r.sprint;
    rig.input->walkSpeed = rig.input->sprintSpeed = 0;
    rig.world.Frames(1, kFrame);
    EXPECT_EQ(rig.animatorOnModel->GetBool("walk"), r.walk);
    EXPECT_EQ(rig.animatorOnModel->GetBool("run"), r.run);
}

TEST_P(ChoiceTable, LegacyMode) {
    const Row& r = GetParam();
    KittenRig rig;
    rig.Settle();
    rig.input->walkSpeed = rig.input->sprintSpeed = 0;
    rig.keys().SetAxis("Vertical", r.v);
    rig.input->sprint = r.sprint;
    rig.world.Frames(kFadeFrames, kFrame);
    for (const char* clip : {"kitten_idle", "kitten_walk", "kitten_run"}) {
        bool expected = std::string(clip) == r.legacy;
        EXPECT_EQ(rig.clips->IsPlaying(clip), expected) << clip;
        if (expected) {
            EXPECT_FLOAT_EQ(rig.clips->weight(clip), 1) << clip;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kitten, ChoiceTable,
                         ::testing::Values(Row{0.5f, false, true, false, "kitten_walk"},      // walking
                                           Row{1, true, false, true, "kitten_run"},           // sprinting: walk unchanged (false)
                                           Row{1, false, true, false, "kitten_walk"},         // full stick, no sprint
                                           Row{0.9f, false, false, false, "kitten_idle"},     // exactly 0.9 falls through
                                           Row{0.9f, true, false, false, "kitten_idle"},
                                           Row{-0.5f, false, true, false, "kitten_idle"},     // backwards
                                           Row{0.005f, false, false, false, "kitten_idle"},   // below the dead band
                                           Row{0, false, false, false, "kitten_idle"}));

// Setting off, speeding up and stopping blend the gaits over about a fifth of a second in legacy
// mode: a tenth of a second in, both clips still show; a quarter of a second in, only the new one.
struct GaitChange {
    const char* name;
    float fromV;
    bool fromSprint;
    const char* from;
    float toV;
    bool toSprint;
    const char* to;
};

class GaitBlend : public ::testing::TestWithParam<GaitChange> {};

TEST_P(GaitBlend, CrossFadesOverAFifthOfASecond) {
    const GaitChange& c = GetParam();
    KittenRig rig;
    rig.Settle();
    rig.input->walkSpeed = rig.input->sprintSpeed = 0;
    rig.keys().SetAxis("Vertical", c.fromV);
    rig.input->sprint = c.fromSprint;
    rig.world.Frames(kFadeFrames, kFrame);
    ASSERT_FLOAT_EQ(rig.clips->weight(c.from), 1);
    rig.keys().SetAxis("Vertical", c.toV);
    rig.input->sprint = c.toSprint;
    rig.world.Frames(6, kFrame);
    EXPECT_GT(rig.clips->weight(c.to), 0.25f);
    EXPECT_LT(rig.clips->weight(c.to), 0.75f);
    EXPECT_GT(rig.clips->weight(c.from), 0.25f);
    rig.world.Frames(9, kFrame);
    EXPECT_FLOAT_EQ(rig.clips->weight(c.to), 1);
    EXPECT_FALSE(rig.clips->IsPlaying(c.from));
}

INSTANTIATE_TEST_SUITE_P(Kitten, GaitBlend,
                         ::testing::Values(GaitChange{"SetOff", 0, false, "kitten_idle", 0.5f, false, "kitten_walk"},
                                           GaitChange{"Sprint", 1, false, "kitten_walk", 1, true, "kitten_run"},
                                           GaitChange{"Stop", 1, true, "kitten_run", 0, false, "kitten_idle"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerAnimationC, RunLeavesWalkAsItWasInAnimatorMode) {
    KittenRig rig(KittenRig::Mode::Animator);
    rig.Settle();
    rig.input->walkSpeed = rig.input->sprintSpeed = 0;
    rig.keys().SetAxis("Vertical", 0.5f);
    rig.world.Frames(1, kFrame);
    ASSERT_TRUE(rig.animatorOnModel->GetBool("walk"));
    rig.keys().SetAxis("Vertical", 1);
    rig.input->sprint = true;
    rig.world.Frames(1, kFrame);
    EXPECT_TRUE(rig.animatorOnModel->GetBool("run"));
    EXPECT_TRUE(rig.animatorOnModel->GetBool("walk"));
}

TEST(PlayerAnimationC, AirborneAnimatorClearsRunAndKeepsWalk) {
    KittenRig rig(KittenRig::Mode::Animator, /*floor=*/false);
    rig.animatorOnModel->SetBool("walk", true);
    rig.animatorOnModel->SetBool("run", true);
    rig.keys().SetAxis("Vertical", 1);
    rig.input->sprint = true;
    rig.world.Frames(5, kFrame);
    EXPECT_FALSE(rig.animatorOnModel->GetBool("run"));
    EXPECT_TRUE(rig.animatorOnModel->GetBool("walk"));
    EXPECT_FLOAT_EQ(rig.anim->moveVertical, 1);
}

TEST(PlayerAnimationC, AirborneLegacyRunsUnderTheJump) {
    KittenRig rig(KittenRig::Mode::Legacy, /*floor=*/false);
    rig.keys().SetAxis("Vertical", 0);  // would be idle on the ground
    rig.world.Frames(kFadeFrames, kFrame);
    EXPECT_TRUE(rig.clips->IsPlaying("kitten_run"));
    EXPECT_FALSE(rig.clips->IsPlaying("kitten_idle"));
}

TEST(PlayerAnimationC, StoppedClockChangesNothing) {
    for (auto mode : {KittenRig::Mode::Legacy, KittenRig::Mode::Animator}) {
        KittenRig rig(mode);
        rig.Settle();
        rig.input->walkSpeed = rig.input->sprintSpeed = 0;
        rig.keys().SetAxis("Vertical", 0.5f);
        rig.world.Frames(kFadeFrames, kFrame);
        rig.world->SetTimeScale(0);
        rig.keys().SetAxis("Vertical", 1);
        rig.input->sprint = true;
        rig.world.Frames(kFadeFrames, kFrame);
        if (mode == KittenRig::Mode::Animator) {
            EXPECT_TRUE(rig.animatorOnModel->GetBool("walk"));
            EXPECT_FALSE(rig.animatorOnModel->GetBool("run"));
        } else {
            EXPECT_TRUE(rig.clips->IsPlaying("kitten_walk"));
            EXPECT_FALSE(rig.clips->IsPlaying("kitten_run"));
        }
        EXPECT_FLOAT_EQ(rig.anim->moveVertical, 0.5f) << "not even the axis is read";
    }
}

TEST(PlayerAnimationC, StartAppliesTheRunSpeedInEitherMode) {
    KittenRig legacy;
    legacy.anim->runMaxAnimationSpeed = 1.7f;
    legacy.Settle();
    EXPECT_FLOAT_EQ(legacy.clips->speed("kitten_run"), 1.7f);
    EXPECT_FLOAT_EQ(legacy.clips->speed("kitten_walk"), 1);

    KittenRig animated(KittenRig::Mode::Animator);
    animated.anim->runMaxAnimationSpeed = 1.7f;
    animated.Settle();
    EXPECT_FLOAT_EQ(animated.animatorOnModel->speed, 1.7f);
}

// The walk and run rates follow the ground speed of the kitten's last move over each clip's
// stride speed (6 and 12 here, as the kitten's content has them), in either mode; a fling does
// not spin the legs past 3 times their rate.
struct Pace {
    const char* name;
    float h, v;
    bool sprint;
    float walkSpeed;  // PlayerInputControllerC's, for a fling
    float walkRate, runRate;
};

class GaitPace : public ::testing::TestWithParam<Pace> {};

TEST_P(GaitPace, RatesFollowTheGroundSpeed) {
    const Pace& p = GetParam();
    for (auto mode : {KittenRig::Mode::Legacy, KittenRig::Mode::Animator}) {
        SCOPED_TRACE(mode == KittenRig::Mode::Legacy ? "legacy" : "animator");
        KittenRig rig(mode);
        rig.anim->walkStrideSpeed = 6;
        rig.anim->runStrideSpeed = 12;
        rig.anim->runMaxAnimationSpeed = 1.5f;  // the run's start-up speed stays a factor in legacy mode
        rig.input->walkSpeed = p.walkSpeed;
        rig.Settle();
        rig.keys().SetAxis("Horizontal", p.h);
        rig.keys().SetAxis("Vertical", p.v);
        rig.input->sprint = p.sprint;
        rig.world.Frames(3, kFrame);
        if (rig.animatorOnModel) {
            EXPECT_NEAR(rig.animatorOnModel->GetFloat("walkRate"), p.walkRate, 1e-3f);
            EXPECT_NEAR(rig.animatorOnModel->GetFloat("runRate"), p.runRate, 1e-3f);
        } else {
            EXPECT_NEAR(rig.clips->speed("kitten_walk"), p.walkRate, 1e-3f);
            EXPECT_NEAR(rig.clips->speed("kitten_run"), 1.5f * p.runRate, 1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kitten, GaitPace,
                         ::testing::Values(Pace{"Standing", 0, 0, false, 6, 0, 0}, Pace{"HalfStick", 0, 0.5f, false, 6, 0.5f, 0.25f},
                                           Pace{"Walking", 0, 1, false, 6, 1, 0.5f}, Pace{"Sprinting", 0, 1, true, 6, 2, 1},
                                           Pace{"Diagonal", 1, 1, false, 6, 1.41421f, 0.70711f},
                                           Pace{"Flung", 0, 1, false, 30, 3, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerAnimationC, WithoutStrideSpeedsTheGaitsKeepTheirRates) {
    KittenRig legacy;
    legacy.Settle();
    legacy.keys().SetAxis("Vertical", 0.5f);
    legacy.world.Frames(3, kFrame);
    EXPECT_FLOAT_EQ(legacy.clips->speed("kitten_walk"), 1);
    EXPECT_FLOAT_EQ(legacy.clips->speed("kitten_run"), 1);

    KittenRig animated(KittenRig::Mode::Animator);
    animated.Settle();
    animated.keys().SetAxis("Vertical", 0.5f);
    animated.world.Frames(3, kFrame);
    EXPECT_FLOAT_EQ(animated.animatorOnModel->GetFloat("walkRate"), 1) << "as the set-up declares it";
}

TEST(PlayerAnimationC, EmptyReferencesBecomeItsOwnObject) {
    World world;
    Object* kitten = world->CreateObject("Kitten");
    auto* clips = kitten->Add<ClipPlayer>();
    auto* anim = kitten->Add<PlayerAnimationC>();
    anim->run = "kitten_run";
    anim->runMaxAnimationSpeed = 2;
    world.Frames(1, kFrame);
    EXPECT_EQ(anim->player.Get(), kitten);
    EXPECT_EQ(anim->mainModel.Get(), kitten);
    EXPECT_FLOAT_EQ(clips->speed("kitten_run"), 2);
}

TEST(PlayerAnimationC, AnimPlayPlaysTheDeathClipOnTheClipPlayerInEitherMode) {
    KittenRig rig(KittenRig::Mode::Animator);
    rig.Settle();
    rig.anim->AnimPlay();
    EXPECT_TRUE(rig.clips->IsPlaying("kitten_die"));
}

TEST(PlayerAnimationC, MissingAnimatorIsNamedOnceOnTheLog) {
    KittenRig rig(KittenRig::Mode::Animator);
    rig.anim->mainModel = rig.kitten;  // the root has no animator
    rig.world.Frames(10, kFrame);
    int lines = 0;
    for (const LogEntry& e : rig.world.log().Entries())
        if (e.text.find("PlayerAnimationC: the model 'Kitten' has no Animator") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace pt::test
