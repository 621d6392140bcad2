// Scoring targets on the real level scene (level 1, goal 150), hit by a paw: a small kinematic
// body tagged "Player" that the test moves about, so real contacts start and last. What counts is
// a new contact with the kitten: the push goes along the target's own forward, the points and the
// hit sound follow unless the target is push-only, and the capped points complete the task once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/objectives/AddForce.hpp"
#include "tests/game/objectives/ObjectivesFixture.hpp"

namespace pt::test {
namespace {

// Far from every level root, on a floor of its own.
constexpr Vec3 kSpot{0, 0, 400};

class TargetTest : public ObjectivesTest {
protected:
    void SetUp() override {
        Begin(1, {}, false);
        Object* floor = w->CreateObject("TestFloor");
        floor->transform.SetPosition(kSpot + Vec3{0, -0.1f, 0});
        floor->Add<BoxCollider>()->size = {40, 0.2f, 40};
        w->audio().ClearPlays();
    }

    // A gift box as level content makes one: a dynamic body and a box, facing `yaw`.
    AddForce* MakeTarget(const std::string& name, Vec3 at, float yaw, int score, float power, bool pushOnly = false) {
        Object* o = w->CreateObject(name);
        o->transform.SetPosition(kSpot + at + Vec3{0, 0.3f, 0});
        o->transform.SetRotation(Quat::Euler({0, yaw, 0}));
        o->Add<Rigidbody>()->mass = 1;
        o->Add<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
        auto* t = o->Add<AddForce>();
        t->Set(score, power, pushOnly);
        return t;
    }
    // The kitten's paw: kinematic, so it goes exactly where the test puts it.
    Object* MakePaw(const std::string& tag, Vec3 at) {
        Object* o = w->CreateObject("Paw");
        o->tag = tag;
        o->transform.SetPosition(kSpot + at + Vec3{0, 0.3f, 0});
        o->Add<Rigidbody>()->isKinematic = true;
        o->Add<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        return o;
    }
    // Moves the paw by `step` (in metres) for `frames` frames.
    void Slide(Object& paw, Vec3 step, int frames) {
        for (int i = 0; i < frames; ++i) {
            paw.transform.SetPosition(paw.transform.position() + step);
            w.Frames(1);
        }
    }
    static Rigidbody& Body(AddForce* t) { return *t->object().Get<Rigidbody>(); }
    int Points() { return quest->scoreCollected(); }
    int Hits() { return Plays(gm->HitSound.name); }
};

TEST_F(TargetTest, EveryNewContactCountsALastingContactOnce) {
    // Pushed against a wall, the box cannot get away, so the paw's contact lasts.
    Object* wall = w->CreateObject("TestWall");
    wall->transform.SetPosition(kSpot + Vec3{0, 0.5f, 0.6f});
    wall->Add<BoxCollider>()->size = {3, 1, 0.4f};
    AddForce* box = MakeTarget("Gift", {0, 0, 0.09f}, 0, 10, 0.5f);
    w.Frames(20);
    ASSERT_EQ(Points(), 0) << "resting on the floor against the wall is no hit";

    Object* paw = MakePaw("Player", {0, 0, -1.2f});
    for (int hit = 1; hit <= 3; ++hit) {
        for (int i = 0; i < 60 && Hits() < hit; ++i) Slide(*paw, {0, 0, 0.02f}, 1);
        Slide(*paw, {0, 0, 0.002f}, 30);  // keeps pushing, then leans on it, for a second in all
        w.Frames(30);
        EXPECT_EQ(Points(), 10 * hit) << "hit " << hit << " counts once however long it lasts";
        EXPECT_EQ(Hits(), hit);
        paw->transform.SetPosition(kSpot + Vec3{0, 0.3f, -1.2f});  // away, ready for a new contact
        w.Frames(10);
    }
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "30");
    auto plays = w->audio().PlaysOf(gm->HitSound.name);
    ASSERT_FALSE(plays.empty());
    EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
    EXPECT_TRUE(plays[0].source == gm->object()) << "through the controller's audio source";
    EXPECT_TRUE(box->object().activeSelf()) << "a target is never removed or disabled";
    EXPECT_TRUE(box->isActiveAndEnabled());
}

struct SideCase {
    const char* name;
    Vec3 from;  // where the paw starts, relative to the target; it moves straight at it
};

class PushSide : public TargetTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(PushSide, GoesAlongTheTargetsOwnForwardWhicheverSideIsHit) {
    // The target faces +X (yaw 90); a slow paw hardly shoves it, the impulse of 5 does the rest.
    AddForce* box = MakeTarget("Gift", {}, 90, 10, 5);
    w.Frames(20);
    const Vec3 from = GetParam().from;
    Object* paw = MakePaw("Player", from);
    const Vec3 step = -from * (1.0f / from.Length()) * 0.01f;
    for (int i = 0; i < 200 && Hits() == 0; ++i) Slide(*paw, step, 1);
    ASSERT_EQ(Hits(), 1);
    Vec3 v = Body(box).velocity();
    EXPECT_GT(v.x, 4.0f) << "along its forward, +X";
    EXPECT_LT(std::abs(v.z), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, PushSide, ::testing::Values(
    SideCase{"Behind", {0, 0, -1.5f}}, SideCase{"InFront", {1.5f, 0, 0}}, SideCase{"FromTheLeft", {-1.5f, 0, 0}},
    SideCase{"FromTheRight", {0, 0, 1.5f}}), [](const auto& info) { return std::string(info.param.name); });

struct WhoCase {
    const char* name;
    const char* tag;
    bool pushOnly;
    bool pushed;
    int points;
};

class WhoHits : public TargetTest, public ::testing::WithParamInterface<WhoCase> {};

TEST_P(WhoHits, OnlyTheKittenPushesAndOnlyAScoringTargetCounts) {
    const WhoCase& c = GetParam();
    AddForce* box = MakeTarget("Gift", {}, 90, 15, 4, c.pushOnly);
    w.Frames(20);
    Object* paw = MakePaw(c.tag, {0, 0, -1.5f});
    Slide(*paw, {0, 0, 0.01f}, 140);  // through the box's place, slowly
    EXPECT_EQ(Body(box).velocity().x > 1.0f || box->transform().position().x > kSpot.x + 1, c.pushed)
        << "pushed along its forward (+X) only by the kitten";
    EXPECT_EQ(Points(), c.points);
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, std::to_string(c.points)) << "the points shown";
    EXPECT_EQ(quest->scoreTarget(), 150) << "the goal stays";
    EXPECT_EQ(Hits(), c.points > 0 ? 1 : 0) << "the hit sound only with points";
}

INSTANTIATE_TEST_SUITE_P(Bodies, WhoHits, ::testing::Values(
    WhoCase{"TheKitten", "Player", false, true, 15},
    WhoCase{"TheKittenOnAPushOnlyTarget", "Player", true, true, 0},
    WhoCase{"ACreature", "Enemy", false, false, 0},
    WhoCase{"AnUntaggedBody", "Untagged", false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetTest, AnotherTargetRollingIntoItOnlyMovesItPhysically) {
    // Both face +X: an impulse from the collision would show as speed along X.
    AddForce* still = MakeTarget("Still", {}, 90, 10, 6);
    AddForce* rolling = MakeTarget("Rolling", {0, 0, -3}, 90, 10, 6);
    w.Frames(20);
    Body(rolling).SetVelocity({0, 0, 6});
    w.Frames(60);
    EXPECT_GT(still->transform().position().z, kSpot.z + 0.3f) << "the knock moved it";
    EXPECT_LT(std::abs(Body(still).velocity().x), 0.5f);
    EXPECT_LT(std::abs(still->transform().position().x - kSpot.x), 0.3f);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(Hits(), 0);
}

TEST_F(TargetTest, CappedPointsCompleteOnceAndLaterHitsChangeNothing) {
    AddForce* ball = MakeTarget("Ball", {}, 0, 25, 3);
    w.Frames(20);
    quest->RemaningScore(140);
    w.log().Clear();
    Object* paw = MakePaw("Player", {0, 0, -1.0f});
    Slide(*paw, {0, 0, 0.02f}, 30);
    ASSERT_EQ(Hits(), 1);
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "150");
    EXPECT_EQ(Successes(), 1);

    // The ball flew ahead along +Z; run after it for another hit.
    for (int i = 0; i < 400 && Hits() < 2; ++i) {
        Vec3 to = ball->transform().position() - paw->transform.position();
        to.y = 0;
        Slide(*paw, to * (0.05f / std::max(to.Length(), 0.05f)), 1);
    }
    ASSERT_EQ(Hits(), 2);
    EXPECT_EQ(quest->scoreCollected(), 150) << "capped at the goal";
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "150");
    EXPECT_EQ(Successes(), 1);
    EXPECT_EQ(Verdicts(), (std::vector<std::string>{"Task Completed"})) << "a finished task is reported once";
}

TEST_F(TargetTest, ATargetWithoutADynamicBodyIsReported) {
    Object* o = w->CreateObject("Painted");
    o->Add<BoxCollider>();
    o->Add<AddForce>()->Set(10, 1);
    w.Frames(1);
    ASSERT_TRUE(w.log().Has("AddForce 'Painted': no dynamic physics body, so the kitten can never hit it"));
}

} // namespace
} // namespace pt::test
