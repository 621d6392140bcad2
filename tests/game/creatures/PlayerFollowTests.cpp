// The follower: its range that only grows, its stop distance, and its speed taken from the kitten.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/creatures/EnemyAnimations.hpp"
#include "game/creatures/PlayerFollow.hpp"
#include "game/player/PlayerMove.hpp"
#include "support/RigParts.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// Places a follower at the origin and a kitten at a chosen spot, then checks range, movement and
// run rate after a few frames. Each frame the follower takes its speed from the kitten's
// PlayerMove, widens its range by 50 if the kitten is outside it, and otherwise turns to the
// kitten and walks unless it is too close. Most tests set DetectDistance first so that this growth
// does not interfere.
constexpr float kDt = 1.0f / 60.0f;

// The follower at the origin looking along +Z; the kitten (its PlayerMove switched off, so only
// its speed is read) wherever the test puts it.
struct FollowRig {
    explicit FollowRig(Vec3 kittenAt, bool animatorMode = false) {
        kitten = world->CreateObject("Kitten");
        kitten->tag = "Player";
        kitten->transform.SetPosition(kittenAt);
        legs = kitten->Add<PlayerMove>();
        legs->SetEnabled(false);
        follower = world->CreateObject("Mate");
        follow = follower->Add<PlayerFollow>();
        auto* set = follower->Add<EnemyAnimations>();
        set->idle = "CreatureIdle";
        set->run = "CreatureRun";
        ModelPart part = AddModel(world.scene(), *follower, animatorMode, "Creature");
        animator = part.animator;
        clips = part.clips;
        follow->b_Animator = animatorMode;
        follow->mainModel = part.model;
        follow->Player = kitten;
    }
    Vec3 position() const { return follower->transform.position(); }

    World world;
    Object* kitten;
    PlayerMove* legs;
    Object* follower;
    PlayerFollow* follow;
    Animator* animator = nullptr;
    ClipPlayer* clips = nullptr;
};

// The range starts at 0, grows to 50 and takes in the kitten at 30 within the same frame, so the
// first step of 6/60 = 0.1 is not put off to the next one.
TEST(PlayerFollow, ARangeOfZeroBecomesFiftyAndTheFollowerSetsOffInTheFirstFrame) {
    FollowRig rig({0, 0, 30});
    rig.world.Frames(1, kDt);
    EXPECT_EQ(rig.follow->DetectDistance, 50);
    EXPECT_NEAR(rig.position().z, 6 * kDt, 1e-5f);
}

// The kitten at 120 is outside 60 and 110, so two frames pass without movement. The third reaches
// 160 and moves at once, and the fourth shows that growth ends when the kitten is inside.
TEST(PlayerFollow, TheRangeGrowsFiftyAFrameUntilItTakesTheKittenIn) {
    FollowRig rig({0, 0, 120});
    rig.follow->DetectDistance = 10;
    const float ranges[] = {60, 110, 160, 160};
    const float moved[] = {0, 0, 6 * kDt, 12 * kDt};
    for (int frame = 0; frame < 4; ++frame) {
        rig.world.Frames(1, kDt);
        EXPECT_EQ(rig.follow->DetectDistance, ranges[frame]) << "frame " << frame + 1;
        EXPECT_NEAR(rig.position().z, moved[frame], 1e-4f) << "frame " << frame + 1;
    }
}

struct StopCase {
    float d;
    bool moves;
};
class FollowerStop : public ::testing::TestWithParam<StopCase> {};

// The comparison is strict: at 1.99 the follower stands, at exactly 2 it still walks. It turns to
// the kitten in both cases, here a full 90 degrees from +Z to +X in one frame.
TEST_P(FollowerStop, StandsIdleFacingTheKittenWhenCloserThanMinDist) {
    const StopCase& c = GetParam();
    // Off to the side, so facing it is a turn.
    FollowRig rig({c.d, 0, 0});
    rig.follow->DetectDistance = 20;
    rig.world.Frames(1, kDt);
    EXPECT_NEAR(rig.follower->transform.forward().x, 1, 1e-4f);
    EXPECT_NEAR(rig.position().x, c.moves ? 6 * kDt : 0, 1e-5f);
    EXPECT_EQ(rig.clips->IsPlaying("CreatureRun"), c.moves);
    EXPECT_EQ(rig.clips->IsPlaying("CreatureIdle"), !c.moves);
}

INSTANTIATE_TEST_SUITE_P(PlayerFollow, FollowerStop,
                         ::testing::Values(StopCase{1.5f, false}, StopCase{1.99f, false}, StopCase{2.0f, true},
                                           StopCase{5, true}));

// The run depends on the distance and not on the speed. At 8 the kitten is far enough to follow,
// so the run flag stays set even though each step has length 0.
TEST(PlayerFollow, AHaltedKittenLeavesTheFollowerRunningOnTheSpot) {
    FollowRig rig({0, 0, 8}, true);
    rig.follow->DetectDistance = 20;
    rig.legs->speed = 0;
    rig.world.Seconds(0.5, kDt);
    EXPECT_EQ(rig.position(), Vec3::Zero());
    EXPECT_EQ(rig.follow->MoveSpeed, 0);
    EXPECT_TRUE(rig.animator->GetBool("run"));
}

TEST(PlayerFollow, TakesTheKittensSprintSpeed) {
    FollowRig rig({0, 0, 30});
    rig.follow->DetectDistance = 50;
    rig.legs->speed = 12;
    rig.world.Seconds(0.5, kDt);
    EXPECT_EQ(rig.follow->MoveSpeed, 12);
    // 12 a second for half a second is 6 units; the tolerance is one step of 0.2.
    EXPECT_NEAR(rig.position().z, 6, 12 * kDt);
}

// With a stride speed the run plays at the kitten's speed over it, in either mode; without one it
// keeps its own rate.
TEST(PlayerFollow, PacesItsRunToTheSpeedItTakes) {
    struct Case {
        bool animatorMode;
        float stride, kittenSpeed, rate;
    };
    // The rate is the speed over the stride: 12 over 4 gives 3, 6 over 4 gives 1.5, and a halted
    // kitten gives 0, which freezes the run. A stride of 0 means no pacing and leaves the rate at
    // 1, so it is never divided by.
    for (const Case& c : {Case{false, 0, 12, 1}, Case{false, 4, 12, 3}, Case{true, 4, 6, 1.5f}, Case{true, 4, 0, 0}}) {
        SCOPED_TRACE(std::string(c.animatorMode ? "animator" : "legacy") + " stride " + std::to_string(c.stride) + " at " +
                     std::to_string(c.kittenSpeed));
        FollowRig rig({0, 0, 30}, c.animatorMode);
        rig.follow->DetectDistance = 50;
        rig.follower->Get<EnemyAnimations>()->runStrideSpeed = c.stride;
        rig.legs->speed = c.kittenSpeed;
        rig.world.Frames(2, kDt);
        if (rig.clips) {
            EXPECT_FLOAT_EQ(rig.clips->speed("CreatureRun"), c.rate);
            continue;
        }
        ASSERT_EQ(rig.animator->currentState(), "CreatureRun");
        EXPECT_FLOAT_EQ(rig.animator->mixer().Find("CreatureRun")->speed, c.rate);
    }
}

// The direction keeps its height. (0, 3, 4) has length 5, so a step of 0.1 splits into 0.06 up and
// 0.08 forward.
TEST(PlayerFollow, WalksStraightThroughTheAirAtAKittenAbove) {
    FollowRig rig({0, 3, 4});
    rig.follow->DetectDistance = 20;
    rig.world.Frames(1, kDt);
    EXPECT_NEAR(rig.position().y, 6 * kDt * 0.6f, 1e-4f);
    EXPECT_NEAR(rig.position().z, 6 * kDt * 0.8f, 1e-4f);
}

// Removal empties the follower's handle to the kitten. The range staying at 20 shows that the
// routine leaves before the growth, which would otherwise add 50 in each frame.
TEST(PlayerFollow, DoesNothingOnceTheKittenIsGone) {
    FollowRig rig({0, 0, 8});
    rig.follow->DetectDistance = 20;
    rig.world->Remove(rig.kitten);
    rig.world.Seconds(0.5, kDt);
    EXPECT_EQ(rig.position(), Vec3::Zero());
    EXPECT_EQ(rig.follow->DetectDistance, 20);
}

}  // namespace
}  // namespace pt::test
