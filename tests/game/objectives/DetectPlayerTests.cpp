// The watcher's detection zone on the real level scene (level 4): the kitten caught fails the
// level, stops the countdown and the watcher, and again on every entry; other bodies, and a kitten
// whose tag the ended countdown cleared, are not seen.
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/objectives/DetectPlayer.hpp"
#include "game/player/Patrol.hpp"
#include "tests/game/objectives/ObjectivesFixture.hpp"

namespace pt::test {
namespace {

// The fixture builds a watcher with a sight zone as its child, and the tests hand zone entries
// straight to the DetectPlayer handler instead of moving bodies into the trigger. Chasing first
// switches on everything a catch should switch off, so that a change can be seen. One test lets
// the kitten in and follows the failure through its delay; the other sends in bodies with
// different tags and expects everything to keep running.
class DetectionTest : public ObjectivesTest {
protected:
    void SetUp() override {
        Begin(4);
        watcher = w->CreateObject("TestWatcher");
        watcher->transform.SetPosition({40, 0, 40});
        animator = watcher->Add<Animator>();
        animator->controller = "Thrower";  // the watchers' set-up, with its "throw" flag
        agent = watcher->Add<NavAgent>();
        patrol = watcher->Add<Patrol>();
        Object* sight = w->CreateObject("Sight", watcher);
        auto* box = sight->Add<BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 1.5f, 2.5f};
        zone = sight->Add<DetectPlayer>();
        w.Frames(1);
    }
    // What the chase sets going.
    void Chasing() {
        gm->TimeBool = true;
        animator->SetBool("throw", true);
        agent->SetEnabled(true);
        patrol->SetEnabled(true);
    }
    // True only when all three are off. Its negation would already hold with one of them left on,
    // which is why the unseen cases check each separately.
    bool watcherStopped() const { return !animator->GetBool("throw") && !agent->enabled() && !patrol->enabled(); }
    void Enter(Object& who) { zone->OnZoneEnter(ZoneEvent{ObjectHandle(who)}); }

    Object* watcher = nullptr;
    Animator* animator = nullptr;
    NavAgent* agent = nullptr;
    Patrol* patrol = nullptr;
    DetectPlayer* zone = nullptr;
};

TEST_F(DetectionTest, TheCaughtKittenFailsTheLevelAndStopsCountdownAndWatcher) {
    Chasing();
    const double t0 = now();
    Enter(kitten());
    EXPECT_EQ(Plays(gm->FailSound.name), 1);
    EXPECT_FALSE(gm->TimeBool);
    EXPECT_TRUE(watcherStopped());
    // Read after the catch, so any later tick of the countdown would break the exact comparison
    // below.
    const float left = gm->TimeCount;
    // The checks sit 0.05 s, three frames, either side of the 3 s delay.
    RunUntil(t0 + 3 - 0.05);
    EXPECT_FALSE(shown(gm->FailedBox));
    RunUntil(t0 + 3 + 0.05);
    EXPECT_TRUE(shown(gm->FailedBox)) << "the failure box 3 s after the sound";
    EXPECT_EQ(gm->TimeCount, left) << "the countdown stood still";

    // No exit comes in between, and the play count adds up over the test, so a second failure
    // makes it 2.
    Enter(kitten());
    EXPECT_EQ(Plays(gm->FailSound.name), 2) << "the zone keeps no state: every entry fails again";
    EXPECT_TRUE(zone->object().activeSelf());
}

struct UnseenCase {
    const char* name;
    const char* tag;
};

class Unseen : public DetectionTest, public ::testing::WithParamInterface<UnseenCase> {};

TEST_P(Unseen, ChangesNothing) {
    Chasing();
    Object* body = w->CreateObject("Body");
    // The tag is the one thing that differs between the cases; the kitten whose tag was cleared is
    // represented by a plain body tagged Untagged.
    body->tag = GetParam().tag;
    Enter(*body);
    // Longer than the 3 s the failure box takes, so a failure wrongly set going would be visible
    // by now.
    w.Seconds(3.5);
    EXPECT_EQ(Plays(gm->FailSound.name), 0);
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_TRUE(gm->TimeBool);
    EXPECT_TRUE(animator->GetBool("throw"));
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(patrol->enabled());
}

INSTANTIATE_TEST_SUITE_P(Bodies, Unseen, ::testing::Values(
    UnseenCase{"ACreature", "Enemy"}, UnseenCase{"AnAlly", "Ally"},
    UnseenCase{"TheKittenAfterTheCountdownRanOut", "Untagged"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pt::test
