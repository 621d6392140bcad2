// The ground speed the kitten's input controller chooses: when a sprint starts, every way it ends,
// and the halt of the bite button.
#include <gtest/gtest.h>

#include <ostream>

#include "game/player/KittenRig.hpp"

namespace pt::test {
namespace {

// A kitten walking forward on the floor with the stick at v.
struct Walking : KittenRig {
    // Settles before the stick moves, because a sprint can only start on the ground. The two
    // frames then let the controller see the stick before a test presses anything.
    explicit Walking(float v) {
        Settle();
        keys().SetAxis("Vertical", v);
        world.Frames(2, kFrame);
    }
    // Leaves the button down after its one frame, so the controller sees a single press followed
    // by a hold until Release is called.
    void Press(const char* button) {
        keys().SetButton(button, true);
        world.Frames(1, kFrame);
    }
    void Release(const char* button) {
        keys().SetButton(button, false);
        world.Frames(1, kFrame);
    }
};

struct StartCase {
    float v;
    bool starts;
    // GoogleTest finds this by argument-dependent lookup and uses it to name the value in its
    // messages.
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << "V=" << c.v; }
};
class SprintStart : public ::testing::TestWithParam<StartCase> {};

// The limit itself is not enough: 0.9 starts nothing and 0.95 does.
TEST_P(SprintStart, NeedsTheStickBeyondNinetyHundredths) {
    Walking kitten(GetParam().v);
    kitten.Press("Sprint");
    EXPECT_EQ(kitten.input->sprint, GetParam().starts);
    // The sprint flag is set in the frame of the press but the speed of 12 is written in the next
    // one, hence the extra frame before the speed is read.
    kitten.world.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(kitten.move->speed, GetParam().starts ? 12 : 6);
}

INSTANTIATE_TEST_SUITE_P(Kitten, SprintStart,
                         ::testing::Values(StartCase{0.5f, false}, StartCase{0.9f, false}, StartCase{0.95f, true},
                                           StartCase{1, true}));

TEST(PlayerInputControllerC, NoSprintStartsInTheAir) {
    KittenRig rig(KittenRig::Mode::Legacy, /*floor=*/false);
    // Full stick, well beyond what a sprint needs, so that the missing floor is the only thing in
    // its way.
    rig.keys().SetAxis("Vertical", 1);
    rig.world.Frames(3, kFrame);
    rig.keys().SetButton("Sprint", true);
    rig.world.Frames(2, kFrame);
    EXPECT_FALSE(rig.input->sprint);
    EXPECT_FLOAT_EQ(rig.move->speed, 6);
}

TEST(PlayerInputControllerC, HoldingSprintFromBeforeThePushStartsNothing) {
    // Only the press counts: the button held while the stick comes forward is no sprint.
    Walking kitten(0.3f);
    // The press lands at 0.3, too low to start a sprint. The button then stays down while the
    // stick goes to 1, so no new press happens.
    kitten.Press("Sprint");
    kitten.keys().SetAxis("Vertical", 1);
    kitten.world.Frames(5, kFrame);
    EXPECT_FALSE(kitten.input->sprint);
}

// Every way a sprint ends, and the speed it leaves in the same frame.
struct EndCase {
    const char* what;
    // Changes one input and runs exactly one frame, so the checks after it see the frame in which
    // the sprint ends. A plain function pointer is enough, as the lambdas capture nothing.
    void (*end)(Walking&);
    float speedAfter;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }
};
class SprintEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SprintEnd, EndsTheSprintInThatFrame) {
    Walking kitten(1);
    // Holding both lets each release case give up one while the other stays down, which shows that
    // either release alone ends the sprint.
    kitten.keys().SetKey(Key::LeftShift, true);  // the keyboard's sprint key, also held
    kitten.Press("Sprint");
    kitten.world.Frames(2, kFrame);
    // Stops here if no sprint is running; otherwise the cases that leave a speed of 6 could pass
    // without having ended anything.
    ASSERT_TRUE(kitten.input->sprint);
    ASSERT_FLOAT_EQ(kitten.move->speed, 12);

    GetParam().end(kitten);
    EXPECT_FALSE(kitten.input->sprint);
    EXPECT_FLOAT_EQ(kitten.move->speed, GetParam().speedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Kitten, SprintEnd,
    ::testing::Values(
        EndCase{"stick let go (V below 0.02)",
                [](Walking& k) {
                    k.keys().SetAxis("Vertical", 0.01f);
                    k.world.Frames(1, kFrame);
                },
                6},
        EndCase{"Sprint released", [](Walking& k) { k.Release("Sprint"); }, 6},
        EndCase{"Fire1 pressed", [](Walking& k) { k.Press("Fire1"); }, 0},
        EndCase{"left Shift released",
                [](Walking& k) {
                    k.keys().SetKey(Key::LeftShift, false);
                    k.world.Frames(1, kFrame);
                },
                6}));

TEST(PlayerInputControllerC, SprintLastsWhileHeldAndTheStickStaysForward) {
    Walking kitten(1);
    kitten.Press("Sprint");
    // Keeping a sprint takes far less stick than starting one: above 0.9 to start, but 0.02 is
    // enough to hold it, while 0.01 ends it.
    kitten.keys().SetAxis("Vertical", 0.02f);  // the lowest value that keeps it
    kitten.world.Frames(30, kFrame);
    EXPECT_TRUE(kitten.input->sprint);
    EXPECT_FLOAT_EQ(kitten.move->speed, 12);
}

TEST(PlayerInputControllerC, BiteHaltsTheKittenUntilTheStickIsLetGo) {
    Walking kitten(0.5f);
    kitten.Press("Fire1");
    EXPECT_FLOAT_EQ(kitten.move->speed, 0);
    kitten.Release("Fire1");
    // Halted: neither forward nor sideways.
    kitten.keys().SetAxis("Horizontal", 1);
    Vec3 a = kitten.position();
    // At the walk speed of 6 m/s these 30 frames would carry the kitten sideways by about 3 m, so
    // standing still can only come from the halt.
    kitten.world.Frames(30, kFrame);
    EXPECT_FLOAT_EQ(kitten.move->speed, 0);
    EXPECT_NEAR(Distance(kitten.position(), a), 0, 1e-3f);

    // Only the forward axis has to come to rest: Horizontal is still at 1 when the walk speed
    // returns, in this same frame.
    kitten.keys().SetAxis("Vertical", 0.01f);
    kitten.world.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(kitten.move->speed, 6);
}

// With V at 0 the stick already counts as let go, so the frame of the press ends with 6 and not
// with the halt's 0.
TEST(PlayerInputControllerC, BiteWithTheStickAtRestLeavesTheWalkSpeedInTheSameFrame) {
    Walking kitten(0);
    kitten.Press("Fire1");
    EXPECT_FLOAT_EQ(kitten.move->speed, 6);
}

TEST(PlayerInputControllerC, NewSprintAfterAHaltRestoresMotion) {
    Walking kitten(1);
    kitten.Press("Fire1");
    kitten.Release("Fire1");
    ASSERT_FLOAT_EQ(kitten.move->speed, 0);
    // The stick has stayed at 1 all along, so it never lifted the halt. The new press does, and
    // the speed follows one frame later.
    kitten.Press("Sprint");
    kitten.world.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(kitten.move->speed, 12);
}

}  // namespace
}  // namespace pt::test
