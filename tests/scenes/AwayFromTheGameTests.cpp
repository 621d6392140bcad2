// The player steps away, on the real scenes: the window loses its focus or the app goes to the
// background (as the window loop reports it to the device), or the gamepad is pulled out. A
// level opens its pause dialog and its game time stands still, every sound pauses; coming back
// resumes the sound and the level waits for Resume. A menu only stops its sound.
#include <gtest/gtest.h>

#include "engine/device/Device.hpp"
#include "game/menus/MenuManager.hpp"
#include "game/menus/MusicOn.hpp"
#include "engine/audio/AudioSource.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

class Away : public MainSceneTest {};

TEST_F(Away, LosingFocusPausesTheLevelAndItsCountdownUntilThePlayerResumes) {
    PlayToControls(8);
    w.Seconds(6);  // the banner is gone, the countdown runs
    ASSERT_TRUE(gm->TimeBool);
    ASSERT_TRUE(shown(gm->Joystick));
    w->device().SetFocused(false);
    EXPECT_TRUE(w->audio().paused()) << "the sound stops at once";
    w.Frames(1);
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(shown(gm->Joystick)) << "the controls go with the dialog";
    EXPECT_EQ(w->timeScale(), 0.0f);
    const float left = gm->TimeCount;
    const std::string shownText = gm->TimerText->text;
    const int beeps = Plays("beep");
    const double gameTime = now();

    w.Seconds(5);  // the player is away
    EXPECT_EQ(gm->TimeCount, left) << "the countdown stands still";
    EXPECT_EQ(gm->TimerText->text, shownText);
    EXPECT_EQ(Plays("beep"), beeps);
    EXPECT_EQ(now(), gameTime);

    w->device().SetFocused(true);
    w.Seconds(3);
    EXPECT_FALSE(w->audio().paused()) << "back: the sound goes on";
    EXPECT_TRUE(shown(gm->PauseBox)) << "the level waits for the player";
    EXPECT_EQ(gm->TimeCount, left);

    Click("GameCanvas/PauseBox/Resume");
    w.Seconds(2);
    EXPECT_FALSE(shown(gm->PauseBox));
    EXPECT_NEAR(gm->TimeCount, left - 2, 0.05);
    EXPECT_EQ(Plays("beep"), beeps + 2);
    w.ExpectNoErrors();
}

TEST_F(Away, OverTheBriefingThePauseComesAsTheBackKeyDoesWithoutAClick) {
    Play(0);
    ASSERT_NO_FATAL_FAILURE(RunUntilBriefing());
    const int clicks = Plays("click");
    w->device().SetFocused(false);
    w.Frames(2);
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_TRUE(gm->paused());
    EXPECT_TRUE(w->audio().paused());
    w->device().SetFocused(true);
    w.Frames(1);
    EXPECT_EQ(Plays("click"), clicks) << "no click waits in the paused sound for the player's return";
    Click("GameCanvas/PauseBox/Resume");
    EXPECT_TRUE(shown(gm->InfoBox)) << "the briefing is still there after Resume";
    w.ExpectNoErrors();
}

TEST_F(Away, PullingOutTheGamepadPausesTheLevel) {
    w->input().PadConnected();
    PlayToControls(1);
    w.Frames(10);
    ASSERT_FALSE(shown(gm->PauseBox));
    w->input().PadDisconnected();
    w.Frames(1);
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_EQ(w->timeScale(), 0.0f);
    EXPECT_FALSE(w->audio().paused()) << "the window still has the player: the sound plays on";
    w.ExpectNoErrors();
}

TEST(AwayFromTheMenu, TheMenuOnlyStopsItsSoundAndTakesItUpAgain) {
    World w;
    w.Load("MainMenu");
    w.Seconds(MenuManager::kWaitSeconds + 3.5);
    AudioSource& music = *MusicOn::instance->object().Get<AudioSource>();
    ASSERT_TRUE(music.isPlaying());
    w->device().SetFocused(false);
    w.Seconds(2);
    EXPECT_TRUE(w->audio().paused());
    EXPECT_TRUE(music.isPlaying()) << "held where it was, not stopped";
    EXPECT_EQ(w->timeScale(), 1.0f) << "no pause for a menu";
    EXPECT_FALSE(w->Find("DialogCanvas/ExitCanvas")->activeInHierarchy());
    w->device().SetFocused(true);
    w.Frames(1);
    EXPECT_FALSE(w->audio().paused());
    EXPECT_EQ(w->audio().PlaysOf("music").size(), 1u) << "it goes on, it does not start again";
    w.ExpectNoErrors();
}

} // namespace
} // namespace pt::test
