// The kitten's locomotion: ground speeds, the unnormalised diagonal, no control in the air,
// jumping under the game's own gravity, the jump clip in both animation modes, and the put-back
// of a kitten that falls out of the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/player/CharacterMotorMovement.hpp"
#include "game/player/KittenRig.hpp"

namespace pt::test {
namespace {

struct SpeedCase {
    const char* what;
    float h, v;
    // Measured over the ground. On the diagonal each axis adds its own 6 m/s, so the length is
    // √(36 + 36), about 8.49, where a normalised direction would give 6.
    float expected;  // m/s
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.what; }
};

class GroundSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(GroundSpeed, FollowsTheAxesTimesTheSpeed) {
    const SpeedCase& c = GetParam();
    KittenRig rig;
    // Lands the kitten first, since the axes steer it only while it is grounded.
    rig.Settle();
    rig.keys().SetAxis("Horizontal", c.h);
    rig.keys().SetAxis("Vertical", c.v);
    EXPECT_NEAR(rig.GroundSpeedOver(60), c.expected, 0.02f) << c.what;
    EXPECT_NEAR(rig.position().y, 0, 0.05f) << "stays on the floor (a skin's width above it)";
}

INSTANTIATE_TEST_SUITE_P(Kitten, GroundSpeed,
                         ::testing::Values(SpeedCase{"forward", 0, 1, 6}, SpeedCase{"back", 0, -1, 6},
                                           SpeedCase{"sideways", 1, 0, 6}, SpeedCase{"half stick", 0, 0.5f, 3},
                                           SpeedCase{"diagonal, not normalised", 1, 1, 6 * std::sqrt(2.0f)},
                                           SpeedCase{"at rest", 0, 0, 0}));

TEST(PlayerMove, MovesAlongTheKittensHeadingNotTheWorldAxes) {
    KittenRig rig;
    // Turned before settling and before the stick moves, so the whole walk is made on this
    // heading.
    rig.kitten->transform.SetRotation(Quat::Euler(0, 90, 0));  // facing +X
    rig.Settle();
    rig.keys().SetAxis("Vertical", 1);
    Vec3 a = rig.position();
    // Half a second at 6 m/s gives 3 m, all of it along X. Movement along the world axes would
    // have put it on Z instead.
    rig.world.Frames(30, kFrame);
    Vec3 d = rig.position() - a;
    EXPECT_NEAR(d.x, 3, 0.02f);
    EXPECT_NEAR(d.z, 0, 0.01f);
}

TEST(PlayerMove, SprintingMovesAtTwelveFromTheFrameAfterThePress) {
    KittenRig rig;
    rig.Settle();
    rig.keys().SetAxis("Vertical", 1);
    rig.world.Frames(2, kFrame);
    rig.keys().SetButton("Sprint", true);
    // This one frame sees the press and sets the flag, while the speed is still the walk's. A test
    // that reads the speed must run one frame more.
    rig.world.Frames(1, kFrame);
    EXPECT_TRUE(rig.input->sprint);
    EXPECT_FLOAT_EQ(rig.move->speed, 6) << "the sprint speed is written in the next frame";
    rig.world.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(rig.move->speed, 12);
    // Measured only after the speed has changed, so no frame at 6 m/s pulls the average down.
    EXPECT_NEAR(rig.GroundSpeedOver(60), 12, 0.03f);
}

TEST(PlayerMove, KeepsItsTakeOffVelocityInTheAir) {
    KittenRig rig;
    rig.Settle();
    rig.keys().SetAxis("Vertical", 1);
    rig.keys().SetButton("Jump", true);
    rig.world.Frames(1, kFrame);
    rig.keys().SetButton("Jump", false);
    // The launch gives 8 m/s and the same frame already takes off 20/60, about 0.33, so some 7.67
    // is left.
    ASSERT_GT(rig.move->moveDirection.y, 7) << "launched";

    // Stick turned right and eased while airborne, and a new speed: nothing changes until the landing.
    rig.keys().SetAxis("Vertical", 0.5f);
    rig.keys().SetAxis("Horizontal", 1);
    // Written straight into the component. It takes effect at the landing, and the last two checks
    // depend on the input controller leaving it alone.
    rig.move->speed = 2;
    int airborne = 0;
    // Ends at the landing, with two seconds as the upper bound so that a kitten that never lands
    // cannot hang the test.
    for (int i = 0; i < 120 && !rig.mover->isGrounded(); ++i, ++airborne) {
        Vec3 a = rig.position();
        rig.world.Frames(1, kFrame);
        // The landing frame is left out: only frames spent wholly in the air must show the
        // take-off velocity of 6 m/s forward and none sideways.
        if (rig.mover->isGrounded()) break;
        EXPECT_NEAR(rig.position().z - a.z, 6 * kFrame, 1e-4f) << "frame " << i;
        EXPECT_NEAR(rig.position().x - a.x, 0, 1e-4f) << "frame " << i;
    }
    EXPECT_GT(airborne, 40) << "a jump of 8 m/s under 20 m/s² lasts about 0.8 s";
    // On the ground again the axes and the new speed apply.
    rig.world.Frames(1, kFrame);
    EXPECT_NEAR(rig.move->moveDirection.z, 1, 1e-4f);
    EXPECT_NEAR(rig.move->moveDirection.x, 2, 1e-4f);
}

TEST(PlayerMove, HeldJumpLaunchesAgainOnEveryLandingAtEightUnderTwenty) {
    KittenRig rig;
    rig.Settle();
    rig.keys().SetButton("Jump", true);
    std::vector<int> launchFrames;
    std::vector<float> peaks;
    float peak = 0;
    for (int i = 0; i < 240; ++i) {
        // Read before the frame runs, because a kitten that starts a frame on the ground with Jump
        // held leaves the ground within it. Afterwards the launch could no longer be told from any
        // other airborne frame.
        bool groundedBefore = rig.mover->isGrounded();
        rig.world.Frames(1, kFrame);
        if (groundedBefore) {
            // The first launch has no flight before it, so there is no peak to store. A flight
            // still under way when the loop ends is not stored either, which leaves only complete
            // ones to compare.
            if (!launchFrames.empty()) peaks.push_back(peak);
            launchFrames.push_back(i);
            peak = 0;
            // The launch speed less this frame's gravity: 8 − 20·dt.
            EXPECT_NEAR(rig.move->moveDirection.y, 8 - 20 * kFrame, 1e-4f);
        }
        // Comes after the reset above, so the height reached in the launch frame already counts
        // towards the new flight.
        peak = std::max(peak, rig.position().y);
    }
    // 240 frames hold five flights of about 48 frames, so four launches leave room for a late
    // start and still give three gaps to compare.
    ASSERT_GE(launchFrames.size(), 4u);
    // Each flight lasts 2·8/20 = 0.8 s, 48 frames give or take the landing frame.
    for (size_t i = 1; i < launchFrames.size(); ++i) {
        int gap = launchFrames[i] - launchFrames[i - 1];
        EXPECT_GE(gap, 46);
        EXPECT_LE(gap, 49);
    }
    // The tolerance of 0.1 m leaves room for the frame steps, which do not follow the smooth curve
    // exactly.
    for (float p : peaks) EXPECT_NEAR(p, 8 * 8 / (2 * 20.0f), 0.1f) << "v²/2g = 1.6 m";
}

TEST(PlayerMove, GroundedFrameKeepsOnlyThisFramesGravityAsVerticalSpeed) {
    KittenRig rig;
    rig.Settle();
    rig.world.Frames(10, kFrame);
    EXPECT_TRUE(rig.mover->isGrounded());
    // One frame's gravity is about -0.33 m/s. Had it piled up over the ten frames, the value would
    // be beyond -3.
    EXPECT_NEAR(rig.move->moveDirection.y, -20 * kFrame, 1e-5f);
}

TEST(PlayerMove, JumpPlaysTheJumpClipOverTheWalkInLegacyMode) {
    KittenRig rig;
    rig.Settle();
    rig.keys().SetAxis("Vertical", 0.5f);
    rig.world.Frames(30, kFrame);
    // Makes sure the walk is really playing before the jump; without it the last check would say
    // nothing about the jump leaving layer 0 alone.
    ASSERT_TRUE(rig.clips->IsPlaying("kitten_walk"));
    rig.keys().SetButton("Jump", true);
    rig.world.Frames(1, kFrame);
    EXPECT_TRUE(rig.clips->IsPlaying("kitten_jump"));
    EXPECT_EQ(rig.clips->layer("kitten_jump"), 1);
    // Either gait is accepted, since what matters is that the lower layer has not been stopped.
    EXPECT_TRUE(rig.clips->IsPlaying("kitten_walk") || rig.clips->IsPlaying("kitten_run"))
        << "layer 0 keeps playing under the jump";
}

// The animator's state carries the same name as the clip of the legacy mode, so the clip player is
// asked about that name too.
TEST(PlayerMove, JumpPlaysTheJumpStateInAnimatorMode) {
    KittenRig rig(KittenRig::Mode::Animator);
    rig.Settle();
    rig.keys().SetButton("Jump", true);
    rig.world.Frames(1, kFrame);
    EXPECT_EQ(rig.animatorOnModel->currentState(), "kitten_jump");
    EXPECT_FALSE(rig.clips->IsPlaying("kitten_jump")) << "the clip player is left alone in animator mode";
}

// A floor 4 m square with its east edge at x = 2, and beside it a ledge `drop` m lower that ends
// at x = 6: walked east, the kitten drops onto the ledge or, with no ledge, into nothing.
struct EdgeRig {
    // The kitten's rig is built without its own floor, so the boxes made here are the only ground
    // there is.
    explicit EdgeRig(float drop, bool ledge) : rig(KittenRig::Mode::Legacy, false) {
        Object* floor = rig.world->CreateObject("Floor");
        // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0. The ledge is placed in
        // the same way and has its top at -drop.
        floor->transform.SetPosition({0, -0.5f, 0});
        floor->Add<BoxCollider>()->size = {4, 1, 4};
        if (ledge) {
            Object* low = rig.world->CreateObject("Ledge");
            low->transform.SetPosition({4, -0.5f - drop, 0});
            low->Add<BoxCollider>()->size = {4, 1, 4};
        }
        // Placed on the floor before settling, because without a floor of its own the rig starts
        // the kitten high up.
        rig.kitten->transform.SetPosition({0, 0, 0});
        rig.kitten->transform.SetEulerAngles({0, 90, 0});  // facing +X
        rig.Settle();
    }
    // Walks east until the kitten leaves the floor, then lets go; the frame it left.
    int WalkOff() {
        rig.keys().SetAxis("Vertical", 1);
        int frame = 0;
        // The kitten must be grounded when this is called, or it returns 0 at once. The edge is 2
        // m away, about 20 frames at 6 m/s, so the bound of 120 is only reached if it never leaves
        // the floor.
        while (rig.mover->isGrounded() && frame < 120) {
            rig.world.Frames(1, kFrame);
            ++frame;
        }
        rig.keys().SetAxis("Vertical", 0);
        return frame;
    }
    KittenRig rig;
};

TEST(PlayerMove, KittenThatFallsOutOfTheLevelIsPutBackWhereItLastStoodWithinASecond) {
    EdgeRig edge(0, false);
    edge.WalkOff();
    ASSERT_TRUE(edge.rig.move->hasSafeSpot());
    // Kept as a value of its own, because the component moves its safe spot on whenever the kitten
    // stands somewhere new.
    const Vec3 safe = edge.rig.move->safeSpot();
    EXPECT_LT(safe.x, 2.0f) << "the kitten's middle was over the floor there";
    EXPECT_GT(safe.x, 1.0f) << "close to where it went over";
    int frames = 0;
    bool sawFalling = false;
    while (edge.rig.move->putBacks() == 0 && frames < 120) {
        edge.rig.world.Frames(1, kFrame);
        // Gathered over the frames because the flag is down again by the end, when the kitten
        // stands on the floor.
        sawFalling = sawFalling || edge.rig.move->falling();
        ++frames;
    }
    EXPECT_LT(frames, 60) << "put back within a second";
    EXPECT_TRUE(sawFalling) << "falling while below the floor";
    EXPECT_EQ(edge.rig.move->putBacks(), 1);
    // Compared right after the frame of the put-back, before another step can move the kitten off
    // the spot.
    EXPECT_NEAR(Distance(edge.rig.position(), safe), 0, 1e-4f);
    EXPECT_NEAR(edge.rig.move->moveDirection.Length(), 0, 1e-6f) << "at rest";
    // Half a second more shows that the put-back holds: with any speed left over, the kitten could
    // slide over the edge and be put back a second time.
    edge.rig.world.Frames(30, kFrame);
    EXPECT_TRUE(edge.rig.mover->isGrounded()) << "and stays on the floor";
    EXPECT_FALSE(edge.rig.move->falling());
    EXPECT_NEAR(edge.rig.position().x, safe.x, 1e-3f);
    EXPECT_EQ(edge.rig.move->putBacks(), 1);
}

TEST(PlayerMove, DropOntoLowerGroundIsNoFallOutOfTheLevel) {
    EdgeRig edge(2.2f, true);  // the highest roof a kitten can climb, to the ground
    edge.WalkOff();
    // A fall of 2.2 m under 20 m/s² takes about 0.47 s, so one second is enough to land. At 6 m/s
    // it carries the kitten not quite 3 m outward, which is still short of the ledge's far end at
    // x = 6.
    edge.rig.world.Frames(60, kFrame);
    EXPECT_TRUE(edge.rig.mover->isGrounded());
    EXPECT_NEAR(edge.rig.position().y, -2.2f, 0.05f) << "landed on the ledge";
    EXPECT_GT(edge.rig.position().x, 2.0f);
    EXPECT_EQ(edge.rig.move->putBacks(), 0);
    EXPECT_NEAR(edge.rig.move->safeSpot().y, edge.rig.position().y, 1e-4f) << "the ledge is the new safe spot";
}

TEST(PlayerMove, KittenThatNeverStoodAnywhereIsNotPutBack) {
    KittenRig rig(KittenRig::Mode::Legacy, false);  // high above a missing floor
    // Two seconds of falling make about 40 m, far more than the kitten at the edge falls before
    // its put-back. Only the lack of a safe spot can keep this one falling.
    rig.world.Frames(120, kFrame);
    EXPECT_FALSE(rig.move->hasSafeSpot());
    EXPECT_EQ(rig.move->putBacks(), 0);
    EXPECT_LT(rig.position().y, 50 - 30) << "still falling";
}

// Unlike PlayerMove, which on the ground holds only one frame's gravity, this component keeps
// adding to its fall speed after landing.
TEST(CharacterMotorMovement, FallSpeedGrowsAndIsNeverReset) {
    World world;
    Object* ground = world->CreateObject("Ground");
    ground->transform.SetPosition({0, -0.5f, 0});
    ground->Add<BoxCollider>()->size = {20, 1, 20};
    Object* walker = world->CreateObject("Walker");
    walker->transform.SetPosition({0, 3, 0});
    auto* mover = walker->Add<CharacterMover>();
    mover->center = {0, 1, 0};
    mover->Refresh();
    auto* motor = walker->Add<CharacterMotorMovement>();

    world.Frames(30, kFrame);
    // After half a second the speed is -10 m/s and the fall about 2.5 m, so the walker is still
    // above the ground here. At 120 frames the speed has reached -40 although the ground stopped
    // it long before.
    EXPECT_NEAR(motor->moveDirection.y, -20 * 30 * kFrame, 1e-3f);
    EXPECT_LT(walker->transform.position().y, 3 - 1.5f);
    world.Frames(90, kFrame);
    EXPECT_NEAR(motor->moveDirection.y, -20 * 120 * kFrame, 1e-3f) << "still growing on the ground";
    EXPECT_NEAR(walker->transform.position().y, 0, 0.1f) << "the ground stops the movement (a skin's width above it)";
    EXPECT_TRUE(mover->isGrounded());
}

}  // namespace
}  // namespace pt::test
