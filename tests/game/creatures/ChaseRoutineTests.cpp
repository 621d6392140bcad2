// The chase routine of PlayerFind, PlayerFind1, RunAway and EnemyRunAway: the bands by distance in
// both animation modes, the raise of the detection distance, the bite's timing and what it hits.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "game/creatures/CreatureRig.hpp"

namespace pt::test {
namespace {

// Puts a creature and a kitten at known distances, steps the world in frames of 1/60 s and checks
// what the chase routine did to distance, facing, animation, timer and health. The band tests
// judge a single frame, while the later ones run for seconds and use the recorded plays of the
// bite sound as a log of when bites landed. Fields are set before the first frame wherever the
// start reads them, since that frame raises the detection distance. Emptying Player is how a test
// halts the routine while bites already under way still run their course.
constexpr float kOffAxis = 30;  // degrees: the kitten stands off the creature's facing, so a turn shows

// Sine goes to x and cosine to z because the creature looks along +Z, so the result lies exactly d
// from the origin: d = 6 gives about (3, 0, 5.2).
Vec3 OffAxis(float d) {
    float a = kOffAxis * 3.14159265f / 180.0f;
    return {d * std::sin(a), 0, d * std::cos(a)};
}

// The angle comes from the dot product of two unit vectors. Rounding can push that product just
// past 1, where acos gives NaN, hence the clamp. The result has no sign, so it does not tell left
// from right.
float DegreesOffTarget(const CreatureRig& rig) {
    Vec3 to = (rig.kitten.object->transform.position() - rig.position()).Normalized();
    float c = std::clamp(Dot(rig.creature->transform.forward(), to), -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.14159265f;
}

// ---------------------------------------------------------------- bands

struct BandCase {
    Chase kind;
    Anim mode;
    float d;     // the kitten's distance (detection 12 and attack distance 2, from the defaults)
    int move;    // +1 toward the kitten, -1 away, 0 stands
    bool idle;   // the idle state or clip was started
    bool faces;  // turned to face the kitten
    bool run;    // "run" set, or the run clip playing
    bool bites;  // the attack step ran (timer grew)
};

// Test names may not hold a decimal point, so the distance is written in tenths: PlayerFind in
// legacy mode at 1.5 becomes PlayerFindLegacyAt15. Two rows with the same kind, mode and distance
// would clash, as names within a suite must be unique.
std::string Name(const ::testing::TestParamInfo<BandCase>& i) {
    std::string d = std::to_string(static_cast<int>(i.param.d * 10));
    return std::string(NameOf(i.param.kind)) + NameOf(i.param.mode) + "At" + d;
}

class Bands : public ::testing::TestWithParam<BandCase> {};

// Two frames are run but one is judged. The first has no kitten and only gets the starts out of
// the way; the second is the single frame in which the routine sees the kitten, so every
// expectation describes one step from a known state.
TEST_P(Bands, OneFrame) {
    const BandCase& c = GetParam();
    CreatureRig rig(c.kind, c.mode, 0);
    rig.kitten.object->transform.SetPosition(OffAxis(c.d));
    // Without a kitten the first frame neither moves nor turns the creature, which keeps the
    // distance at c.d and the angle at kOffAxis for the frame that counts.
    rig.chase->Player = {};
    rig.world.Frames(1, kDt);  // starts everything; the detection distance is raised to 12
    // The rows at 12 and 13 sit on either side of this value, so the table means nothing if the
    // start leaves another one.
    ASSERT_EQ(rig.chase->DetectDistance, 12);
    // A state that only the idle band leaves in one frame.
    if (rig.animator) rig.animator->Play("CreatureAttack");
    rig.chase->Player = rig.kitten.object;

    rig.world.Frames(1, kDt);

    // The creature covers 1 unit a second, so one frame changes the distance by 1/60. Moving
    // toward the kitten shortens it, hence the minus: from 6, move = 1 ends near 5.983 and move =
    // -1 near 6.017.
    EXPECT_NEAR(rig.distance() - c.d, -static_cast<float>(c.move) * kDt, 1e-4f);
    if (c.faces)
        EXPECT_LT(DegreesOffTarget(rig), 0.5f);
    else
        EXPECT_NEAR(DegreesOffTarget(rig), kOffAxis, 0.5f);
    if (rig.animator) {
        // The attack state was put in by hand, so having left it is the sign that idle was
        // started. Looking for the idle state itself would fail at distance 12, where the run is
        // asked for in the same frame.
        EXPECT_EQ(rig.animator->currentState() != "CreatureAttack", c.idle) << rig.animator->currentState();
        EXPECT_EQ(rig.animator->GetBool("run"), c.run);
    } else {
        // A clip asked for and faded out again in the same frame leaves only its instance behind.
        EXPECT_EQ(rig.clips->mixer().Find("CreatureIdle") != nullptr, c.idle);
        EXPECT_EQ(rig.clips->IsPlaying("CreatureRun"), c.run);
    }
    // One frame adds about 0.017 to the timer, well short of the rig's wait of 0.5, so this shows
    // that the attack step ran and not that a bite landed.
    EXPECT_EQ(rig.chase->timer > 0, c.bites);
}

constexpr Chase PF = Chase::PlayerFind, PF1 = Chase::PlayerFind1, RA = Chase::RunAway, ERA = Chase::EnemyRunAway;
constexpr Anim L = Anim::Legacy, A = Anim::Animator;

// The rows at exactly 12 and exactly 2 pin the edges. At 12 the idle and the chase bands both
// apply, so idle and run are both true; at 2 the creature already stands and attacks. Turning a
// strict comparison into a loose one, or the reverse, in the routine shows up in these rows first.
INSTANTIATE_TEST_SUITE_P(Chase, Bands, ::testing::Values(
    //        kind mode  d    move idle  faces  run    bites
    // legacy mode: all four walk at the kitten and bite it
    BandCase{PF,  L, 13.0f,  0, true,  false, false, false},
    BandCase{PF,  L, 12.0f,  1, true,  true,  true,  false},
    BandCase{PF,  L,  6.0f,  1, false, true,  true,  false},
    BandCase{PF,  L,  2.0f,  0, false, true,  false, true},
    BandCase{PF,  L,  1.5f,  0, false, true,  false, true},
    BandCase{PF1, L,  6.0f,  1, false, true,  true,  false},
    BandCase{PF1, L,  1.5f,  0, false, true,  false, true},
    BandCase{RA,  L,  6.0f,  1, false, true,  true,  false},
    BandCase{RA,  L,  1.5f,  0, false, true,  false, true},
    BandCase{ERA, L, 13.0f,  0, true,  false, false, false},
    BandCase{ERA, L,  6.0f,  1, false, true,  true,  false},
    BandCase{ERA, L,  1.5f,  0, false, true,  false, true},
    // animator mode: PlayerFind and PlayerFind1 back away, RunAway comes on
    BandCase{PF,  A, 13.0f,  0, true,  false, false, false},
    BandCase{PF,  A, 12.0f, -1, true,  true,  true,  false},
    BandCase{PF,  A,  6.0f, -1, false, true,  true,  false},
    BandCase{PF,  A,  2.0f,  0, false, true,  false, true},
    BandCase{PF,  A,  1.5f,  0, false, true,  false, true},
    BandCase{PF1, A, 12.0f, -1, true,  true,  true,  false},
    BandCase{PF1, A,  6.0f, -1, false, true,  true,  false},
    BandCase{PF1, A,  1.5f,  0, false, true,  false, true},
    BandCase{RA,  A, 13.0f,  0, true,  false, false, false},
    BandCase{RA,  A, 12.0f,  1, true,  true,  true,  false},
    BandCase{RA,  A,  6.0f,  1, false, true,  true,  false},
    BandCase{RA,  A,  2.0f,  0, false, true,  false, true},
    BandCase{RA,  A,  1.5f,  0, false, true,  false, true},
    // EnemyRunAway in animator mode backs away however close the kitten comes, and never bites
    BandCase{ERA, A, 13.0f,  0, true,  false, false, false},
    BandCase{ERA, A, 12.0f, -1, true,  true,  true,  false},
    BandCase{ERA, A,  6.0f, -1, false, true,  true,  false},
    BandCase{ERA, A,  2.0f, -1, false, true,  true,  false},
    BandCase{ERA, A,  0.5f, -1, false, true,  true,  false}), Name);

// ---------------------------------------------------------------- start and no kitten

class WithoutPlayer : public ::testing::TestWithParam<Anim> {};

// The kitten stands at 1.5, inside the attack distance, so a routine that still acted without its
// Player would show it through the timer, the health or the position.
TEST_P(WithoutPlayer, NeitherIdlesNorMoves) {
    CreatureRig rig(Chase::PlayerFind, GetParam(), 1.5f);
    rig.chase->Player = {};
    if (rig.animator) {
        rig.world.Frames(1, kDt);
        // The run is set by hand so that a request for idle would be seen as a change of state.
        // Legacy mode needs no such marker, because there a clip nobody asked for is simply not
        // playing.
        rig.animator->SetBool("run", true);
        rig.animator->Play("CreatureRun");
    }
    rig.world.Seconds(1, kDt);
    EXPECT_EQ(rig.position(), Vec3::Zero());
    EXPECT_EQ(rig.chase->timer, 0);
    EXPECT_EQ(rig.kitten.health->health, 100);
    if (rig.animator)
        EXPECT_EQ(rig.animator->currentState(), "CreatureRun");
    else
        EXPECT_FALSE(rig.clips->IsPlaying("CreatureIdle"));
}

INSTANTIATE_TEST_SUITE_P(Chase, WithoutPlayer, ::testing::Values(Anim::Legacy, Anim::Animator));

struct RaiseCase {
    int detect, maxDist, expected;
};
class DetectDistanceAtStart : public ::testing::TestWithParam<RaiseCase> {};

// The raise applies only when the detection distance is strictly below MaxDist: 9 against 10
// becomes 12, 10 against 10 stays 10, and 3 against 4 becomes 6. The kitten is 50 away, beyond
// every one of these ranges, so the chase itself stays out of it.
TEST_P(DetectDistanceAtStart, BelowMaxDistBecomesMaxDistPlusTwo) {
    CreatureRig rig(Chase::RunAway, Anim::Legacy, 50);
    rig.chase->DetectDistance = GetParam().detect;
    rig.chase->MaxDist = GetParam().maxDist;
    rig.world.Frames(1, kDt);
    EXPECT_EQ(rig.chase->DetectDistance, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Chase, DetectDistanceAtStart,
                         ::testing::Values(RaiseCase{0, 10, 12}, RaiseCase{9, 10, 12}, RaiseCase{10, 10, 10},
                                           RaiseCase{15, 10, 15}, RaiseCase{3, 4, 6}));

// ---------------------------------------------------------------- the attack step

TEST(ChaseAttack, LegacyBitesEveryFrameWithNoWait) {
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 1.5f);
    rig.bite->attackwait = 0;
    // With a damage of 1 the lost health counts the bites, and ten of them cannot empty the
    // kitten's 100.
    rig.bite->attackDamage = 1;
    rig.world.Frames(10, kDt);
    EXPECT_EQ(rig.kitten.health->health, 90);
    EXPECT_EQ(rig.bites(), 10);
    EXPECT_TRUE(rig.clips->IsPlaying("CreatureAttack"));
}

// In animator mode a bite is started in one frame and lands a second later, so with no wait ten of
// them are pending at once. Each keeps its own delay, and none replaces another.
TEST(ChaseAttack, AnimatorBitesEveryFrameWithNoWaitAndEachLandsASecondLater) {
    CreatureRig rig(Chase::PlayerFind, Anim::Animator, 1.5f);
    rig.bite->attackwait = 0;
    rig.bite->attackDamage = 1;
    rig.world.Frames(10, kDt);
    EXPECT_EQ(rig.animator->currentState(), "CreatureAttack");
    EXPECT_FALSE(rig.animator->GetBool("run"));
    rig.chase->Player = {};  // no more bites from here on
    rig.world.Frames(49, kDt);  // 59 frames in: the first bite (frame 1) is not yet due
    EXPECT_EQ(rig.kitten.health->health, 100);
    // This runs well past frame 70 or so, when the last of the ten is due. All ten land although
    // Player is empty by now, so emptying it stops new bites but does not call off pending ones.
    rig.world.Seconds(2, kDt);
    EXPECT_EQ(rig.kitten.health->health, 90);
    EXPECT_EQ(rig.bites(), 10);
}

// The timer has to go beyond 0.5, which takes 30 or 31 frames depending on rounding. Four waits
// need at most 124 frames and 2.1 s gives about 126, while a fifth bite would need some 150.
TEST(ChaseAttack, BitesOnceTheTimerPassesTheWait) {
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 1.5f);
    rig.bite->attackwait = 0.5f;
    rig.world.Seconds(2.1, kDt);
    auto plays = rig.world->audio().PlaysOf("bite");
    ASSERT_EQ(plays.size(), 4u);
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_NEAR(plays[i].time - plays[i - 1].time, 0.5, 1.5 * kDt);
}

// Leaving the band pauses the timer and does not reset it. 20 frames gather 0.333 s, the 10 frames
// away add nothing, 8 more make 0.467 with no bite yet, and 4 more make 0.533, which passes the
// wait of 0.5.
TEST(ChaseAttack, TheTimerKeepsWhatItGatheredWhileTheKittenIsAway) {
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 1.5f);
    rig.bite->attackwait = 0.5f;
    rig.world.Frames(20, kDt);
    float gathered = rig.chase->timer;
    EXPECT_NEAR(gathered, 20 * kDt, 1e-4f);
    rig.kitten.object->transform.SetPosition({0, 0, 30});  // out of range
    rig.world.Frames(10, kDt);
    EXPECT_EQ(rig.chase->timer, gathered);
    // Placed along the creature's present facing, so the kitten is in the attack band at once and
    // straight ahead of the bite's ray.
    rig.kitten.object->transform.SetPosition(rig.position() + rig.creature->transform.forward() * 1.5f);
    rig.world.Frames(8, kDt);
    EXPECT_EQ(rig.bites(), 0);
    rig.world.Frames(4, kDt);  // 32 frames in the band in all, 12 since the return: sooner than a fresh 0.5 s
    EXPECT_EQ(rig.bites(), 1);
}

struct LateBiteCase {
    const char* name;
    bool kittenSteps;     // the kitten steps aside before the bite lands
    bool creatureMoved;   // the creature is carried back out of reach before the bite lands
    bool lands;
};
class AnimatorBite : public ::testing::TestWithParam<LateBiteCase> {};

// The ray is cast when the bite lands and not when it starts, so it is the positions a second
// later that decide. Both ways of missing are tried: the kitten leaving the line and the creature
// leaving the reach.
TEST_P(AnimatorBite, LandsASecondLaterFromWhereTheCreatureIsThen) {
    const LateBiteCase& c = GetParam();
    CreatureRig rig(Chase::PlayerFind, Anim::Animator, 1.5f);
    // The loop below stops at the frame in which the attack state first shows, which is the moment
    // the delay is counted from. Its limit of 2 s makes a creature that never attacks fail at the
    // assertion and not hang.
    rig.bite->attackwait = 0.5f;
    while (rig.animator->currentState() != "CreatureAttack" && rig->time().time < 2) rig.world.Frames(1, kDt);
    ASSERT_EQ(rig.animator->currentState(), "CreatureAttack");
    double started = rig->time().time;
    rig.chase->Player = {};  // stands still from here, facing where the kitten was
    // Three units to the side of a ray that still points along +Z, far more than the capsule's
    // radius.
    if (c.kittenSteps) rig.kitten.object->transform.SetPosition({3, 0, 1.5f});
    // From here the kitten is 6.5 ahead, against a hit range of 2.
    if (c.creatureMoved) rig.creature->transform.SetPosition({0, 0, -5});

    // The two steps end at 0.95 s and 1.05 s, on either side of the one second delay.
    rig.world.Seconds(0.95, kDt);
    EXPECT_EQ(rig.kitten.health->health, 100) << "not before a second";
    rig.world.Seconds(0.1, kDt);
    EXPECT_EQ(rig.kitten.health->health, c.lands ? 90 : 100);
    EXPECT_EQ(rig.bites(), c.lands ? 1 : 0);
    if (c.lands) {
        EXPECT_NEAR(rig->audio().PlaysOf("bite")[0].time - started, 1.0, 1.5 * kDt);
    }
}

INSTANTIATE_TEST_SUITE_P(Chase, AnimatorBite,
                         ::testing::Values(LateBiteCase{"KittenStays", false, false, true},
                                           LateBiteCase{"KittenStepsAside", true, false, false},
                                           LateBiteCase{"CreatureCarriedAway", false, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- what the bite hits

struct HitCase {
    const char* name;
    const char* tag;  // of the one in front
    bool wall;        // a solid box between
    bool damaged;
};
class BiteTarget : public ::testing::TestWithParam<HitCase> {};

// f_Attack is called directly, so neither the timer nor the distance bands matter. The kitten at
// 20 is out of detection range, which leaves the bite under test as the only one that can change
// health or play the sound.
TEST_P(BiteTarget, OnlyThePlayerAndAlliesAreHurtAndAnythingBetweenAbsorbsIt) {
    const HitCase& c = GetParam();
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 20);  // the kitten far away; `other` stands in front
    Target other(rig.world, "Other", c.tag, {0, 0, 1.5f});
    if (c.wall) {
        Object* wall = rig.world->CreateObject("Wall");
        wall->transform.SetPosition({0, 0.5f, 0.8f});
        // The wall's near face is at z = 0.75, beyond the creature's own box, which ends at 0.4,
        // and before the target's surface at about 1.2. The ray therefore meets the wall first.
        wall->Add<BoxCollider>()->size = {2, 2, 0.1f};
    }
    rig.world.Frames(1, kDt);
    rig.bite->f_Attack();
    EXPECT_EQ(other.health->health, c.damaged ? 90 : 100);
    EXPECT_EQ(rig.bites(), c.damaged ? 1 : 0);
    // hit records what the ray met even when nothing is hurt, which tells a bite absorbed by a
    // wall or a wrong tag from one that met nothing.
    ASSERT_TRUE(rig.bite->hit.has_value());
    EXPECT_EQ(rig.bite->hit->object.Get()->name, c.wall ? "Wall" : "Other");
}

INSTANTIATE_TEST_SUITE_P(Chase, BiteTarget,
                         ::testing::Values(HitCase{"Player", "Player", false, true}, HitCase{"Ally", "Ally", false, true},
                                           HitCase{"Untagged", "Untagged", false, false},
                                           HitCase{"Enemy", "Enemy", false, false},
                                           HitCase{"PlayerBehindAWall", "Player", true, false},
                                           HitCase{"AllyBehindAWall", "Ally", true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ChaseAttack, TheRayReachesHitRangeAndNoFurther) {
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 2.5f);  // the capsule's surface 2.2 ahead
    rig.world.Frames(1, kDt);
    // The frame above walked the creature 1/60 closer, so the surface is now about 2.18 ahead: out
    // of reach at 2 and within it at 3.
    rig.bite->hitRange = 2;
    rig.bite->f_Attack();
    EXPECT_FALSE(rig.bite->hit.has_value());
    rig.bite->hitRange = 3;
    rig.bite->f_Attack();
    EXPECT_TRUE(rig.bite->hit.has_value());
    EXPECT_EQ(rig.kitten.health->health, 90);
}

// bites() counts plays of the sound and would read 0 here, so the kitten's health has to show that
// the bite landed.
TEST(ChaseAttack, ABiteWithoutASoundIsSilentButStillHurts) {
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 1.5f);
    rig.bite->AttackSound = {};
    rig.world.Frames(1, kDt);
    rig.bite->f_Attack();
    EXPECT_EQ(rig.kitten.health->health, 90);
    EXPECT_TRUE(rig->audio().plays().empty());
}

// ---------------------------------------------------------------- the variants over time

TEST(EnemyRunAway, InAnimatorModeNeverHarmsTheKittenThatReachesIt) {
    CreatureRig rig(Chase::EnemyRunAway, Anim::Animator, 0.5f);
    // With no wait, a single run of the attack step would be enough to bite, so the untouched
    // timer and health rule out even one.
    rig.bite->attackwait = 0;
    for (int i = 0; i < 180; ++i) {
        // The kitten keeps on its heels.
        Vec3 c = rig.position();
        Vec3 away = (c - rig.kitten.object->transform.position()).Normalized();
        // The kitten is put back 0.5 behind the creature before each frame, on the line between
        // them, so the creature keeps retreating the same way. At 1 unit a second, 180 frames
        // carry it about 3 units, hence the bound of 2.5 below.
        rig.kitten.object->transform.SetPosition(c - away * 0.5f);
        rig.world.Frames(1, kDt);
    }
    EXPECT_EQ(rig.chase->timer, 0);
    EXPECT_FALSE(rig.bite->hit.has_value()) << "f_Attack never ran";
    EXPECT_EQ(rig.kitten.health->health, 100);
    EXPECT_GT(rig.position().Length(), 2.5f);
    EXPECT_TRUE(rig.animator->GetBool("run"));
}

TEST(EnemyRunAway, InLegacyModeApproachesAndBitesLikePlayerFind) {
    CreatureRig rig(Chase::EnemyRunAway, Anim::Legacy, 6);
    // From 6 to the attack distance of 2 is 4 s at 1 unit a second. The stop comes in the first
    // frame at or under 2, so it can overshoot by less than one step, which the tolerance covers.
    rig.world.Seconds(4.1, kDt);
    EXPECT_NEAR(rig.distance(), 2, 1.5f * kDt);
    rig.world.Seconds(2, kDt);
    EXPECT_LT(rig.kitten.health->health, 100);
}

TEST(RunAway, InAnimatorModeClosesInThenBitesEachTimeTheTimerPassesTheWait) {
    CreatureRig rig(Chase::RunAway, Anim::Animator, 6);
    rig.bite->attackwait = 0.5f;
    rig.world.Seconds(4.1, kDt);
    EXPECT_NEAR(rig.distance(), 2, 1.5f * kDt);
    // The creature arrived about 0.1 s ago, and the first bite still needs 0.5 s of waiting and a
    // second to land, so it is due near 5.5 s. Further ones follow each half second, giving at
    // least three by 7.1 s.
    EXPECT_EQ(rig.kitten.health->health, 100);
    rig.world.Seconds(3, kDt);
    EXPECT_NEAR(rig.distance(), 2, 1.5f * kDt) << "it stops at the attack distance";
    auto plays = rig->audio().PlaysOf("bite");
    ASSERT_GE(plays.size(), 3u);
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_NEAR(plays[i].time - plays[i - 1].time, 0.5, 1.5 * kDt);
    EXPECT_EQ(rig.kitten.health->health, 100 - 10 * static_cast<float>(plays.size()));
}

// Retreating at 1 unit a second, the creature goes from 6 to 9 in 3 s. Another 4 s would take it
// to 13, but it stops once the distance passes the detection distance of 12.
TEST(PlayerFind, InAnimatorModeBacksAwayFromAKittenThatKeepsItsDistance) {
    CreatureRig rig(Chase::PlayerFind, Anim::Animator, 6);
    rig.world.Seconds(3, kDt);
    EXPECT_NEAR(rig.distance(), 9, 0.05f);
    EXPECT_EQ(rig.kitten.health->health, 100);
    EXPECT_EQ(rig.chase->timer, 0);
    rig.world.Seconds(4, kDt);
    EXPECT_NEAR(rig.distance(), 12, 2 * kDt) << "until the kitten is out of its detection distance";
}

// The run's rate while pursuing: doubled by AnimSpped (legacy mode), and with a stride speed the
// creature's speed over it, so its feet keep pace with the ground.
struct SpeedCase {
    Anim mode;
    bool animSpped;
    float stride;  // EnemyAnimations.runStrideSpeed
    int moveSpeed;
    float speed;   // the run's playback speed
    // The test library finds this by the type of its argument and uses it to print a failing case
    // in words.
    friend void PrintTo(const SpeedCase& c, std::ostream* os) {
        *os << NameOf(c.mode) << (c.animSpped ? " AnimSpped" : "") << " stride " << c.stride << " at " << c.moveSpeed;
    }
};
class RunClip : public ::testing::TestWithParam<SpeedCase> {};

// The rate is MoveSpeed over the stride speed, or 1 when the stride is 0: speed 3 over stride 2
// gives 1.5. AnimSpped doubles that to 3 in legacy mode, while in animator mode the rate stays as
// it is, as the last row shows with 1 over 2 giving 0.5.
TEST_P(RunClip, PlaysAtTheRateOfItsStrideAndDoubleWithAnimSpped) {
    const SpeedCase& c = GetParam();
    // The run is tested in pursuit, and in animator mode PlayerFind would back away, so RunAway
    // takes its place there.
    CreatureRig rig(c.mode == Anim::Animator ? Chase::RunAway : Chase::PlayerFind, c.mode, 6);
    rig.chase->AnimSpped = c.animSpped;
    rig.chase->MoveSpeed = c.moveSpeed;
    rig.creature->Get<EnemyAnimations>()->runStrideSpeed = c.stride;
    rig.world.Frames(2, kDt);
    if (c.mode == Anim::Legacy) {
        ASSERT_TRUE(rig.clips->IsPlaying("CreatureRun"));
        EXPECT_EQ(rig.clips->speed("CreatureRun"), c.speed);
        return;
    }
    ASSERT_EQ(rig.animator->currentState(), "CreatureRun");
    // The clip's own speed is checked as well as the parameter, since a set-up whose run state
    // ignored runRate would pass on the parameter alone.
    const ClipInstance* run = rig.animator->mixer().Find("CreatureRun");
    ASSERT_NE(run, nullptr);
    EXPECT_FLOAT_EQ(run->speed, c.speed) << "the set-up's run state follows \"runRate\"";
    EXPECT_FLOAT_EQ(rig.animator->GetFloat("runRate"), c.speed);
}

INSTANTIATE_TEST_SUITE_P(Chase, RunClip,
                         ::testing::Values(SpeedCase{Anim::Legacy, false, 0, 1, 1}, SpeedCase{Anim::Legacy, true, 0, 1, 2},
                                           SpeedCase{Anim::Legacy, false, 2, 3, 1.5f}, SpeedCase{Anim::Legacy, true, 2, 3, 3},
                                           SpeedCase{Anim::Animator, false, 0, 3, 1}, SpeedCase{Anim::Animator, false, 2, 3, 1.5f},
                                           SpeedCase{Anim::Animator, true, 2, 1, 0.5f}));

// Only the animation depends on the model. The walk moves the creature's own object, so the
// distance still shrinks from 6 during the second.
TEST(ChaseRoutine, AMissingModelIsNamedOnce) {
    CreatureRig rig(Chase::PlayerFind, Anim::Legacy, 6);
    rig.chase->mainModel = {};
    rig.world.Seconds(1, kDt);
    EXPECT_TRUE(rig.world.log().HasFragment("mainModel is not set"));
    EXPECT_LT(rig.distance(), 6) << "it still chases";
}

}  // namespace
}  // namespace pt::test
