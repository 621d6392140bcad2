// Level 8 (slot 6) on the real level scene: the footballs are scoring targets, and the real
// kitten, free to move once the 4 s banner is gone, runs after them for 150 points (fifteen hits
// of ten balls) within the 90 s countdown; the quest tracker ends the level while the countdown
// still runs.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

TEST_F(PlayLevelTest, Level8FootballsGiveOneHundredAndFiftyPointsWithinNinetySeconds) {
    Begin(8);
    EXPECT_TRUE(shown(gm->Levels[6])) << "level 8 plays in slot 6";
    EXPECT_EQ(ExpectKnockableTargets(150, 0, false), 100) << "ten footballs of 10: some must be hit twice";
    for (AddForce* t : Targets(true)) EXPECT_EQ(t->object().name.rfind("Ball", 0), 0u) << t->object().Path() << " is a football";
    EXPECT_FALSE(shown(gm->Joystick)) << "the banner first";

    ASSERT_TRUE(PlayForPoints(90)) << quest->scoreCollected() << " points after " << tries << " runs";
    EXPECT_TRUE(gm->TimeBool) << "won before the countdown ran out";
    EXPECT_GT(gm->TimeCount, 0);
    EXPECT_EQ(Plays(gm->SuccessSound.name), 1);
    w.Seconds(4);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 9);
    ExpectQuietLog();
}

// Behind the 4 s banner the joystick is hidden, and the kitten stands whatever the player holds
// (the keyboard feeds the same axes as the stick): no step, no jump, no point before the clock.
TEST_F(PlayLevelTest, Level8TheKittenStandsThroughTheBannerWhateverIsHeld) {
    Begin(8);
    ASSERT_FALSE(shown(gm->Joystick));
    const Vec3 start = at();
    Input& in = w->input();
    in.SetAxis("Vertical", 1);
    in.SetAxis("Horizontal", 1);
    in.SetButton("Jump", true);
    in.SetButton("Sprint", true);
    while (!shown(gm->Joystick)) {
        w.Frames(1);
        ASSERT_LT(Distance(at(), start), 0.05f) << "moved with its controls hidden";
    }
    EXPECT_EQ(quest->scoreCollected(), 0);
    EXPECT_EQ(gm->TimerText->text, "90");
    in.SetAxis("Horizontal", 0);
    in.SetButton("Jump", false);
    in.SetButton("Sprint", false);
    w.Seconds(1);
    EXPECT_GT(Distance(at(), start), 3) << "with the joystick shown it walks";
    ExpectQuietLog();
}

// Paused 6 s into the challenge, the clock, the beeps, the balls and the kitten stand still for as
// long as the pause dialog is up; Resume lets the clock run on from where it stood.
TEST_F(PlayLevelTest, Level8PausedTheCountdownStandsStill) {
    Begin(8);
    w.Seconds(4 + 6);
    ASSERT_TRUE(gm->TimeBool);
    std::vector<AddForce*> balls = Targets(true);
    ASSERT_FALSE(balls.empty());
    // One ball on its way, to see that physics stops too.
    balls[0]->object().Get<Rigidbody>()->AddForce({0, 0, 3});
    w.Frames(2);
    Click("ControlsCanvas/PauseButton");
    const float left = gm->TimeCount;
    const int beeps = Plays("beep");
    const Vec3 kittenAt = at(), ballAt = balls[0]->transform().position();
    w->input().SetAxis("Vertical", 1);
    w.Seconds(90);
    EXPECT_EQ(gm->TimeCount, left);
    EXPECT_EQ(gm->TimerText->text, "84");
    EXPECT_EQ(Plays("beep"), beeps);
    EXPECT_EQ(Plays("fail") + Plays("chime"), 0) << "nothing ends behind the pause dialog";
    EXPECT_EQ(at(), kittenAt);
    EXPECT_EQ(balls[0]->transform().position(), ballAt);
    w->input().SetAxis("Vertical", 0);

    Click("GameCanvas/PauseBox/Resume");
    EXPECT_TRUE(shown(gm->Joystick));
    w.Seconds(2);
    EXPECT_NEAR(gm->TimeCount, left - 2, 0.05f);
    EXPECT_EQ(Plays("beep"), beeps + 2);
    ExpectQuietLog();
}

} // namespace
} // namespace pt::test
