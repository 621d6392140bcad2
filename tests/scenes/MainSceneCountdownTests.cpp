// The countdowns on the real level scene: level 8's time challenge, level 4's chase, the edge of
// the countdown and its display.
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/ui/Text.hpp"
#include "game/objectives/DetectPlayer.hpp"
#include "game/player/Patrol.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

TEST_F(MainSceneTest, TheTimeChallengeAnnouncesThenCountsNinetySecondsWithABeepEach) {
    PlayToControls(8);
    const double ok = now();
    EXPECT_EQ(gm->RunText->text, "Get 150 points within 90 seconds");
    EXPECT_EQ(gm->TimerText->text, "90");
    EXPECT_TRUE(shown(gm->TimerText));
    EXPECT_FALSE(shown(gm->Joystick));
    RunUntil(ok + 4 - kDt);
    EXPECT_EQ(gm->TimerText->text, "90");
    EXPECT_FALSE(gm->TimeBool);
    RunUntil(ok + 4 + kDt);
    EXPECT_TRUE(gm->TimeBool);
    EXPECT_FALSE(shown(gm->RunText));
    EXPECT_TRUE(shown(gm->Joystick));

    RunUntil(ok + 4 + 89.5);
    EXPECT_EQ(Plays("fail"), 0);
    RunUntil(ok + 4 + 91);
    EXPECT_EQ(Plays("fail"), 1) << "running out short of the 150 points is a failure";
    EXPECT_EQ(Plays("chime"), 0);
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Failed);
    EXPECT_EQ(find("Kitten").tag, "Untagged");
    auto beeps = w->audio().PlaysOf("beep");
    ASSERT_EQ(beeps.size(), 90u);
    for (size_t i = 1; i < beeps.size(); ++i) EXPECT_NEAR(beeps[i].time - beeps[i - 1].time, 1.0, 1e-3);
    EXPECT_EQ(beeps[0].sourcePath, "GameCanvas/TimerText");
    w.Seconds(5);
    EXPECT_TRUE(shown(gm->FailedBox));
    EXPECT_FALSE(shown(gm->SuccessBox));
    // The dialog says what happened: the clock beat the points, nobody hurt the kitten.
    EXPECT_EQ(find("GameCanvas/FailedBox/Message").Get<Text>()->text, "Time is up: not enough points.");
    EXPECT_EQ(store().ReadInt("Level"), 8);
}

// The frame starting at or below 0 ends the level, once, and still counts and refreshes; later
// frames leave both alone. Frames of 1/64 s keep the arithmetic exact.
struct EdgeCase {
    float start;
    int framesToSuccess;  // frames until the level-success sequence has started
    const char* shownAfter;
};

class CountdownEdge : public MainSceneTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CountdownEdge, IsTestedBeforeItIsDecreased) {
    const EdgeCase& c = GetParam();
    constexpr float dt = 1.0f / 64;
    PlayToControls(1);
    gm->TimeCount = c.start;
    gm->TimeBool = true;
    for (int f = 1; f < c.framesToSuccess; ++f) w.Frames(1, dt);
    EXPECT_EQ(Plays("chime"), 0);
    w.Frames(1, dt);
    EXPECT_EQ(Plays("chime"), 1);
    EXPECT_FALSE(gm->TimeBool);
    EXPECT_EQ(gm->TimerText->text, c.shownAfter);
    const float left = gm->TimeCount;
    EXPECT_FLOAT_EQ(left, c.start - c.framesToSuccess * dt);
    w.Frames(30, dt);
    EXPECT_EQ(Plays("chime"), 1) << "exactly once";
    EXPECT_EQ(gm->TimeCount, left);
    EXPECT_EQ(gm->TimerText->text, c.shownAfter);
}

INSTANTIATE_TEST_SUITE_P(Edges, CountdownEdge, ::testing::Values(
    EdgeCase{0.0f, 1, "0"},            // already out: succeeds in its first frame, shows "0" (not "-0")
    EdgeCase{2.0f / 64, 3, "0"},       // reaches exactly 0 after two frames; the third succeeds
    EdgeCase{1.5f / 64, 3, "0"}));     // passes 0 between frames

TEST_F(MainSceneTest, TheCountdownDisplayRoundsHalvesToEven) {
    constexpr float dt = 1.0f / 64;
    PlayToControls(1);
    gm->TimeBool = true;
    for (auto [start, shown] : {std::pair{2.5f + dt, "2"}, {3.5f + dt, "4"}, {10.25f + dt, "10"}, {7.75f + dt, "8"}}) {
        gm->TimeCount = start;
        w.Frames(1, dt);
        EXPECT_EQ(gm->TimerText->text, shown) << start - dt;
    }
}

TEST_F(MainSceneTest, TheChaseAnnouncesThenSetsTheWatcherOffAndStopsItWhenTimeRunsOut) {
    PlayToControls(4);
    Object& watcher = *gm->LongScene[4].Targets[1];
    Animator& anim = *watcher.Get<Animator>();
    // The kitten stands still here, so the watcher's sight is put out for the countdown to run out.
    for (DetectPlayer* sight : w->FindAll<DetectPlayer>()) sight->SetEnabled(false);
    const double t = now();
    gm->Start(gm->NaughtyCat());  // what the level's marked checkpoint does
    RunUntil(t + 2 - kDt);
    EXPECT_FALSE(shown(gm->TimerText));
    RunUntil(t + 2 + kDt);
    EXPECT_TRUE(shown(gm->TimerText));
    EXPECT_TRUE(shown(gm->RunText));
    EXPECT_EQ(gm->TimerText->text, "45");
    EXPECT_EQ(gm->RunText->text, "<b>Run!</b> Don't get caught for 45 seconds") << "the content's own text";
    EXPECT_EQ(Plays("angry"), 1);
    EXPECT_FALSE(anim.GetBool("throw"));
    NavAgent& agent = *watcher.Get<NavAgent>();
    Patrol& patrol = *watcher.Get<Patrol>();
    EXPECT_FALSE(agent.enabled());
    EXPECT_FALSE(patrol.enabled());
    const Vec3 post = watcher.transform.position();

    RunUntil(t + 5 + kDt);
    EXPECT_TRUE(gm->TimeBool);
    EXPECT_TRUE(anim.GetBool("throw"));
    EXPECT_TRUE(agent.enabled());
    EXPECT_TRUE(patrol.enabled());
    EXPECT_FALSE(shown(gm->RunText));
    w.Seconds(2);
    EXPECT_LT(Distance(watcher.transform.position(), find("Kitten").transform.position()),
              Distance(post, find("Kitten").transform.position()))
        << "the watcher comes after the kitten";

    RunUntil(t + 5 + 46);
    EXPECT_EQ(Plays("chime"), 1);
    EXPECT_FALSE(anim.GetBool("throw"));
    EXPECT_FALSE(agent.enabled());
    EXPECT_FALSE(patrol.enabled());
    EXPECT_EQ(Plays("beep"), 30) << "the last 15 seconds are silent";
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

TEST_F(MainSceneTest, BeingCaughtStopsTheCountdownButNotTheBeeps) {
    PlayToControls(4);
    gm->Start(gm->NaughtyCat());
    w.Seconds(10);
    gm->TimeBool = false;  // what the detection zone does when it catches the kitten
    gm->ShowFailedBox();
    const float left = gm->TimeCount;
    w.Seconds(30);
    EXPECT_EQ(gm->TimeCount, left);
    EXPECT_EQ(Plays("beep"), 30);
    EXPECT_EQ(Plays("chime"), 0);
}

TEST_F(MainSceneTest, OffPlayerCanvasPutsTheDrinkBarAway) {
    PlayToControls(7);
    Object& canvas = *find("Kitten").child(1);
    Image& fill = *canvas.child(0)->child(0)->Get<Image>();
    canvas.Show();
    fill.SetFillAmount(0.7f);
    gm->OffPlayerCanvas();
    EXPECT_FALSE(canvas.activeSelf());
    EXPECT_EQ(fill.fillAmount, 0);
}

} // namespace
} // namespace pt::test
