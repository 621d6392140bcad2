// The capsule character mover: standing, sliding along walls, steps, falling under the caller's
// gravity, and meeting other characters.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/engine/physics/PhysicsFixture.hpp"

namespace pt::test {
namespace {

class Mover : public PhysicsWorld {
protected:
    void SetUp() override {
        Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
        kitten = PhysicsWorld::Mover("Kitten", {0, 0.5f, 0});
    }
    // What the locomotion does: gravity on the vertical speed, then one move per frame.
    CollisionFlags Walk(Vec3 horizontalSpeed, int frames) {
        CollisionFlags f = CollisionNone;
        for (int i = 0; i < frames; ++i) {
            if (kitten->isGrounded()) fall = -gravity * kDt;
            else fall -= gravity * kDt;
            f = kitten->Move(Vec3{horizontalSpeed.x, fall, horizontalSpeed.z} * kDt);
            Frames(1);
        }
        return f;
    }
    Vec3 position() const { return kitten->transform().position(); }

    CharacterMover* kitten = nullptr;
    float gravity = 20;
    float fall = 0;
};

TEST_F(Mover, StandsOnTheGround) {
    CollisionFlags f = Walk({}, 60);
    EXPECT_TRUE(kitten->isGrounded());
    EXPECT_EQ(f, CollisionBelow);
    EXPECT_EQ(kitten->collisionFlags(), CollisionBelow);
    EXPECT_NEAR(position().y, kitten->skinWidth, 0.02f) << "rests a skin width above the ground";
    Walk({}, 60);
    EXPECT_NEAR(position().y, kitten->skinWidth, 0.02f) << "and does not sink";
}

TEST_F(Mover, SlidesAlongAWallWithoutEnteringIt) {
    Box("Wall", {3, 2, 0}, {1, 4, 40});  // its face at x = 2.5
    Walk({}, 30);
    CollisionFlags f = Walk({6, 0, 3}, 60);  // into the wall at a slant
    EXPECT_LE(position().x, 2.5f - kitten->radius + 1e-3f);
    EXPECT_GT(position().x, 2.5f - kitten->radius - kitten->skinWidth - 0.02f);
    EXPECT_NEAR(position().z, 3.0f, 0.1f) << "the part along the wall is kept";
    EXPECT_TRUE(f & CollisionSides);
    EXPECT_TRUE(f & CollisionBelow);
}

struct StepCase {
    float height;
    bool climbs;
};

class Steps : public Mover, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, UpToTheStepOffsetAndNoHigher) {
    const StepCase c = GetParam();
    Box("Step", {0, c.height / 2, 5}, {10, c.height, 6});  // its front at z = 2
    Walk({}, 30);
    Walk({0, 0, 4}, 90);
    if (c.climbs) {
        EXPECT_GT(position().z, 2.5f);
        EXPECT_NEAR(position().y, c.height + kitten->skinWidth, 0.03f);
        EXPECT_TRUE(kitten->isGrounded());
    } else {
        EXPECT_LT(position().z, 2 - kitten->radius * 0.5f) << "stopped at the step's rim";
        EXPECT_NEAR(position().y, kitten->skinWidth, 0.03f);
    }
}

// The default step offset is 0.3.
INSTANTIATE_TEST_SUITE_P(Heights, Steps, ::testing::Values(StepCase{0.1f, true}, StepCase{0.28f, true}, StepCase{0.33f, false}, StepCase{0.6f, false}));

TEST_F(Mover, FallsUnderTheCallersGravityAndLands) {
    kitten->transform().SetPosition({0, 10, 0});
    Walk({}, 1);
    EXPECT_FALSE(kitten->isGrounded());
    Walk({}, 29);
    // Half a second of free fall at 20 m/s²: about 2.5 m (less the first frame's grounded start).
    EXPECT_NEAR(10 - position().y, 0.5f * gravity * 0.25f, 0.2f);
    Walk({}, 120);
    EXPECT_TRUE(kitten->isGrounded());
    EXPECT_NEAR(position().y, kitten->skinWidth, 0.02f);
}

TEST_F(Mover, HitsACeilingAbove) {
    Box("Ceiling", {0, 2.6f, 0}, {10, 0.2f, 10});
    Walk({}, 10);
    CollisionFlags f = kitten->Move({0, 1, 0});
    EXPECT_TRUE(f & CollisionAbove);
    EXPECT_LT(position().y + 2, 2.5f + 1e-3f);
}

TEST_F(Mover, DoesNotMoveWhenHidden) {
    Walk({}, 10);
    Vec3 before = position();
    kitten->object().Hide();
    EXPECT_EQ(kitten->Move({1, 0, 0}), CollisionNone);
    EXPECT_EQ(position(), before);
}

TEST_F(Mover, PassesThroughZones) {
    Box("Zone", {0, 1, 2}, {4, 4, 1}, true);
    Walk({0, 0, 6}, 60);
    EXPECT_GT(position().z, 4);
}

// Two characters of the game's sizes: the kitten walks at 6 m/s into a chicken-sized one standing
// still, straight on and off centre, with and without the room it keeps from other characters. It
// stops against it (or slides round it) at ground level, that room away: it neither comes nearer,
// nor passes through it, nor climbs the other's back.
struct MeetCase {
    const char* what;
    float offCentre;      // m sideways of the line of the walk
    float personalSpace;  // the kitten's
    friend void PrintTo(const MeetCase& c, std::ostream* os) { *os << c.what; }
};
class MeetsACharacter : public PhysicsWorld, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(MeetsACharacter, StopsItsRoomAwayFromItAtGroundLevel) {
    const MeetCase& c = GetParam();
    Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
    CharacterMover* kitten = Mover("Kitten", {0, 0.05f, 0});
    kitten->height = 0.7f;
    kitten->radius = 0.3f;
    kitten->center = {0, 0.36f, 0};
    kitten->skinWidth = 0.04f;
    kitten->stepOffset = 0.25f;
    kitten->personalSpace = c.personalSpace;
    CharacterMover* chicken = Mover("Chicken", {c.offCentre, 0.03f, 2});
    chicken->object().tag = "Enemy";
    chicken->height = 0.45f;
    chicken->radius = 0.16f;
    chicken->center = {0, 0.225f, 0};
    chicken->skinWidth = 0.03f;
    chicken->stepOffset = 0.15f;
    kitten->Refresh();
    chicken->Refresh();
    const float room = 0.3f + 0.16f + c.personalSpace;
    float fall = 0, nearest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        fall = kitten->isGrounded() ? -20 * kDt : fall - 20 * kDt;
        kitten->Move(Vec3{0, fall, 6} * kDt);
        chicken->Move(Vec3{0, -20 * kDt, 0} * kDt);
        Frames(1);
        Vec3 k = kitten->transform().position(), h = chicken->transform().position();
        nearest = std::min(nearest, std::sqrt((k.x - h.x) * (k.x - h.x) + (k.z - h.z) * (k.z - h.z)));
        ASSERT_LT(k.y, 0.1f) << c.what << ": climbed onto it, frame " << i;
    }
    EXPECT_GT(nearest, room - 0.04f) << c.what << " (a little give where it slides round)";
    EXPECT_LT(nearest, room + 0.1f) << c.what << ": it did come up to it";
    if (c.offCentre == 0) {
        EXPECT_NEAR(kitten->transform().position().z, 2 - room, 0.1f) << c.what << ": in front of it";
    }
}

INSTANTIATE_TEST_SUITE_P(Mover, MeetsACharacter,
                         ::testing::Values(MeetCase{"straight on", 0, 0}, MeetCase{"a hand's width off centre", 0.1f, 0},
                                           MeetCase{"shoulder to shoulder", 0.35f, 0},
                                           MeetCase{"straight on, keeping room", 0, 0.2f},
                                           MeetCase{"off centre, keeping room", 0.2f, 0.2f}));

TEST_F(Mover, RoomKeptFromCharactersIsNotKeptFromWalls) {
    kitten->personalSpace = 0.5f;
    Box("Wall", {0, 2, 3}, {40, 4, 1});  // its face at z = 2.5
    Walk({0, 0, 6}, 90);
    EXPECT_NEAR(position().z, 2.5f - kitten->radius - kitten->skinWidth, 0.03f);
}

} // namespace
} // namespace pt::test
