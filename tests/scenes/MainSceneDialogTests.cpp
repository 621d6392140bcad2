// The level dialogs on the real level scene: the briefing's OK per level, the success timeline,
// the failure, skip, pause and rate-us dialogs, and the ways out of the scene.
#include <gtest/gtest.h>

#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

TEST_F(MainSceneTest, InfoOkStartsPlayAndEachLevelsFollowUp) {
    for (int id : {0, 3, 5, 8, 9, 13}) {
        SCOPED_TRACE("level " + std::to_string(id));
        PlayToControls(id);
        EXPECT_FALSE(shown(gm->InfoBox));
        EXPECT_FALSE(shown(gm->BackPoppImage));
        EXPECT_TRUE(shown(gm->ButonsCanvas));
        EXPECT_TRUE(shown(gm->TrackPad));
        EXPECT_EQ(shown(gm->CfppButtons[1]), id == 5 || id == 9 || id == 13);
        EXPECT_EQ(shown(gm->Joystick), id != 8) << "level 8 holds the joystick back for its banner";
        EXPECT_EQ(shown(gm->RunText), id == 8);
        const double ok = now();
        RunUntil(ok + 6 - kDt);
        EXPECT_FALSE(shown(gm->RateBox));
        RunUntil(ok + 6 + kDt);
        EXPECT_EQ(shown(gm->RateBox), id == 3);
        if (id == 3) {
            EXPECT_FALSE(shown(gm->BackPoppImage)) << "the rate-us box comes without the backdrop";
            EXPECT_FALSE(shown(gm->ButonsCanvas));
        }
    }
}

TEST_F(MainSceneTest, SuccessTimelineShowsTheCameraTheBoxThenRecordsTheLevel) {
    store().WriteInt("TotalMoney", 300);
    store().WriteInt("SavedLevel", 2);
    PlayToControls(2);
    Object& successCam = *find("Kitten").child(0);
    const double t = now();
    gm->object().Get<TriggerScript>()->StayinParking();

    auto chime = w->audio().PlaysOf("chime");
    ASSERT_EQ(chime.size(), 1u);
    EXPECT_DOUBLE_EQ(chime[0].time, t);
    EXPECT_FLOAT_EQ(chime[0].volume, 1);
    EXPECT_EQ(chime[0].sourcePath, "Controller");
    EXPECT_TRUE(successCam.activeInHierarchy());
    EXPECT_FALSE(gm->MainCamera->renders());
    EXPECT_FALSE(shown(gm->ButonsCanvas));

    RunUntil(t + 3 - kDt);
    EXPECT_FALSE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("TotalMoney"), 300);
    EXPECT_EQ(gm->CoinsText->text, "300");
    RunUntil(t + 3 + kDt);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_TRUE(gm->successbool);
    EXPECT_EQ(store().ReadInt("TotalMoney"), 500);
    EXPECT_EQ(gm->CoinsText->text, "500") << "the counter behind the dialog shows the balance it announces";
    EXPECT_TRUE(successCam.activeInHierarchy());
    EXPECT_EQ(store().ReadInt("Level"), 2);

    RunUntil(t + 4 + kDt);
    EXPECT_FALSE(successCam.activeInHierarchy());
    EXPECT_TRUE(gm->MainCamera->renders());
    EXPECT_EQ(store().ReadInt("Level"), 3);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 3);
}

TEST_F(MainSceneTest, TheSuccessAwardIsOneTwoHundredHoweverOftenItRuns) {
    store().WriteInt("TotalMoney", 40);
    PlayToControls(1);
    for (int run = 0; run < 3; ++run) {
        gm->AddCoins(25);  // coins that come in meanwhile are overwritten by the award
        gm->object().Get<TriggerScript>()->StayinParking();
        w.Seconds(5);
        EXPECT_EQ(store().ReadInt("TotalMoney"), 240) << "run " << run;
        EXPECT_EQ(store().ReadInt("Level"), 2);
    }
    EXPECT_EQ(Plays("chime"), 3);
}

TEST_F(MainSceneTest, SuccessRestartBetweenBoxAndRecordReplaysTheSameLevel) {
    store().WriteInt("SavedLevel", 4);
    PlayToControls(4);
    const double t = now();
    gm->object().Get<TriggerScript>()->StayinParking();
    RunUntil(t + 3.5);
    ASSERT_TRUE(shown(gm->SuccessBox));
    Click("GameCanvas/SuccessBox/Replay");
    EXPECT_EQ(store().ReadInt("Level"), 4);
    w.Frames(1);  // the load happens at the frame's end
    EXPECT_EQ(w->name(), "MainScene");
    gm = GameManager::Instance;
    w.Seconds(2);
    EXPECT_EQ(gm->ID, 4);
    EXPECT_EQ(store().ReadInt("Level"), 4) << "the old scene's LevelComplete never ran";
    EXPECT_EQ(store().ReadInt("SavedLevel"), 4);
}

TEST_F(MainSceneTest, SuccessRestartInLevelZeroWritesLevelZero) {
    PlayToControls(0);
    gm->SuccessRestart();
    EXPECT_EQ(store().ReadInt("Level"), 0);
    EXPECT_FALSE(shown(gm->BackPoppImage));
}

TEST_F(MainSceneTest, TheFailureDialogOpensThreeSecondsAfterEachFailureSound) {
    PlayToControls(5);
    const double t = now();
    gm->ShowFailedBox();
    EXPECT_EQ(Plays("fail"), 1);
    w.Seconds(1);
    gm->ShowFailedBox();
    EXPECT_EQ(Plays("fail"), 2);
    RunUntil(t + 3 - kDt);
    EXPECT_FALSE(shown(gm->FailedBox));
    RunUntil(t + 3 + kDt);
    EXPECT_TRUE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(shown(gm->ButonsCanvas));

    gm->FailedBox->object().Hide();
    RunUntil(t + 4 + kDt);
    EXPECT_TRUE(shown(gm->FailedBox)) << "the second failure schedules its own dialog";
    EXPECT_EQ(w->timeScale(), 1) << "nothing stops behind the dialog";
}

TEST_F(MainSceneTest, SkipYesOnlyClosesTheSkipBoxAndSkipNoBringsTheFailureBack) {
    PlayToControls(6);
    gm->ShowFailedBox();
    w.Seconds(3.1);
    ASSERT_TRUE(shown(gm->FailedBox));

    Click("GameCanvas/FailedBox/Skip");
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->SkipBox));
    Click("GameCanvas/SkipBox/Yes");
    EXPECT_FALSE(shown(gm->SkipBox));
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->BackPoppImage)) << "the backdrop and hidden controls stay as they were";
    EXPECT_FALSE(shown(gm->ButonsCanvas));

    gm->SkipWindow();
    int fails = Plays("fail");
    const double t = now();
    Click("GameCanvas/SkipBox/No");
    EXPECT_FALSE(shown(gm->SkipBox));
    EXPECT_EQ(Plays("fail"), fails + 1);
    RunUntil(t + 3 - kDt);
    EXPECT_FALSE(shown(gm->FailedBox));
    RunUntil(t + 3 + kDt);
    EXPECT_TRUE(shown(gm->FailedBox));
}

TEST_F(MainSceneTest, HoldingBackKeepsThePauseBoxOpenWithoutStoppingTime) {
    PlayToControls(7);
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_TRUE(shown(gm->ButonsCanvas)) << "the key leaves the controls as they are";
    gm->PauseBox->object().Hide();
    w.Frames(1);
    EXPECT_TRUE(shown(gm->PauseBox)) << "shown again every frame the key is held";
    w->input().SetKey(Key::Back, false);
    w.Frames(3);
    EXPECT_TRUE(shown(gm->PauseBox)) << "releasing the key does not close it";
    EXPECT_EQ(w->timeScale(), 1);

    Click("GameCanvas/PauseBox/Resume");
    EXPECT_FALSE(shown(gm->PauseBox));
    EXPECT_FALSE(shown(gm->BackPoppImage));
    EXPECT_TRUE(shown(gm->Joystick));

    Click("ControlsCanvas/PauseButton");
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_FALSE(shown(gm->ButonsCanvas));
    double t = now();
    w.Seconds(1);
    EXPECT_NEAR(now(), t + 1, 1e-6) << "pausing does not stop game time";
}

TEST_F(MainSceneTest, TheBackKeyOpensThePauseBoxOverTheSuccessDialog) {
    PlayToControls(1);
    gm->object().Get<TriggerScript>()->StayinParking();
    w.Seconds(3.5);
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_TRUE(shown(gm->SuccessBox));
}

TEST_F(MainSceneTest, RateUsAndNoRateReturnToPlay) {
    for (const char* button : {"Rate", "Later"}) {
        SCOPED_TRACE(button);
        PlayToControls(3);
        w.Seconds(6.1);
        ASSERT_TRUE(shown(gm->RateBox));
        int clicks = Plays("click");
        Click(std::string("GameCanvas/RateBox/") + button);
        EXPECT_FALSE(shown(gm->RateBox));
        EXPECT_FALSE(shown(gm->BackPoppImage));
        EXPECT_TRUE(shown(gm->ButonsCanvas));
        EXPECT_TRUE(shown(gm->Joystick));
        EXPECT_EQ(Plays("click"), clicks + 1);
    }
}

TEST_F(MainSceneTest, NotAvailableOffClosesThePopupWithoutAClick) {
    PlayToControls(0);
    gm->VideoNotAvailPopup->object().Show();
    gm->BackPoppImage->object().Show();
    int clicks = Plays("click");
    Click("GameCanvas/VideoNotAvailPopup/OK");
    EXPECT_FALSE(shown(gm->VideoNotAvailPopup));
    EXPECT_FALSE(shown(gm->BackPoppImage));
    EXPECT_EQ(Plays("click"), clicks);
}

// ---- leaving the scene

struct ExitCase {
    const char* button;
    const char* scene;
    int levelAfter;  // "Level" once the button was pressed, for a level-3 scene won already
};

class SceneExit : public MainSceneTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SceneExit, LoadsItsScene) {
    const ExitCase& c = GetParam();
    PlayToControls(3);
    gm->LevelComplete();  // "Level" now names level 4
    std::string path = c.button;
    if (path.rfind("GameCanvas/", 0) == 0) find(path).parent()->Show();
    Click(path);
    EXPECT_EQ(store().ReadInt("Level"), c.levelAfter);
    w.Frames(1);
    EXPECT_EQ(w->name(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SceneExit, ::testing::Values(
    ExitCase{"GameCanvas/SuccessBox/Next", "LevelSelector", 4},
    ExitCase{"GameCanvas/SuccessBox/Replay", "MainScene", 3},
    ExitCase{"GameCanvas/SuccessBox/Home", "MainMenu", 4},
    ExitCase{"GameCanvas/FailedBox/Restart", "MainScene", 4},
    ExitCase{"GameCanvas/FailedBox/Home", "MainMenu", 4},
    ExitCase{"GameCanvas/PauseBox/Restart", "MainScene", 4},
    ExitCase{"GameCanvas/PauseBox/Home", "MainMenu", 4}));

TEST_F(MainSceneTest, RestartAfterTheLastLevelWasWonBuildsNoLevel) {
    PlayToControls(13);
    gm->LevelComplete();
    EXPECT_EQ(store().ReadInt("Level"), 14);
    gm->Restart();
    w.Frames(2);
    gm = GameManager::Instance;
    EXPECT_EQ(gm->ID, 14);
    for (auto& level : gm->Levels) EXPECT_FALSE(shown(level));
}

TEST_F(MainSceneTest, TheNKeyLeavesForTheLevelSelector) {
    Play(0);
    w->input().SetKey(Key::N, true);
    w.Frames(1);
    EXPECT_EQ(w->name(), "LevelSelector");
}

} // namespace
} // namespace pt::test
