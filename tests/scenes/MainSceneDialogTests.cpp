// The level dialogs on the real level scene: the briefing's OK per level, the success timeline,
// the failure, skip, pause and rate-us dialogs, and the ways out of the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/device/Device.hpp"
#include "engine/device/ScriptedVideoNetwork.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ads/WatchVideo.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

// Plays the level scene to the point where a dialog is due and checks what is shown, heard and
// stored around that moment. PlayToControls brings a level past its briefing; a test then reports
// a win or a failure directly on the components, or clicks through the dialogs as a player would.
// Deadlines are measured from a now() taken at the trigger and checked one step before and one
// step after. Results meet in the store, where "Level" and "SavedLevel" carry progress across
// scene loads. A button that changes scene takes effect at the end of a frame, and gm then belongs
// to the scene that was left.
TEST_F(MainSceneTest, InfoOkStartsPlayAndEachLevelsFollowUp) {
    // Level 3 brings the rate-us box, 5, 9 and 13 the bite button, and 8 its banner; 0 has none of
    // these and checks that they stay away.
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
        // Each level is taken to the 6 s mark, so a rate-us box turning up outside level 3 is
        // caught as well.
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
    // Equal to the level being played, so winning it has to move the saved level on to 3.
    store().WriteInt("SavedLevel", 2);
    PlayToControls(2);
    // Found by position: the success camera must stay the kitten's first child.
    Object& successCam = *find("Kitten").child(0);
    const double t = now();
    // Reports the win directly, without walking the kitten to the goal.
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
    // The award comes with the dialog, not with the win: still 300 one step before 3 s, then 300 +
    // 200 = 500 one step after.
    EXPECT_EQ(store().ReadInt("TotalMoney"), 300);
    EXPECT_EQ(gm->CoinsText->text, "300");
    RunUntil(t + 3 + kDt);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_TRUE(gm->successbool);
    EXPECT_EQ(store().ReadInt("TotalMoney"), 500);
    EXPECT_EQ(gm->CoinsText->text, "500") << "the counter behind the dialog shows the balance it announces";
    EXPECT_TRUE(successCam.activeInHierarchy());
    // The money is paid but the level is not yet recorded. That follows a second later, and
    // SuccessRestartBetweenBoxAndRecord relies on this gap.
    EXPECT_EQ(store().ReadInt("Level"), 2);

    // At 4 s the view goes back to the main camera and both progress values move from 2 to 3.
    RunUntil(t + 4 + kDt);
    EXPECT_FALSE(successCam.activeInHierarchy());
    EXPECT_TRUE(gm->MainCamera->renders());
    EXPECT_EQ(store().ReadInt("Level"), 3);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 3);
}

TEST_F(MainSceneTest, TheAwardsCoinsFlyFromTheSuccessDialogOntoTheCounter) {
    PlayToControls(2);
    Object& flight = find("GameCanvas/SuccessBox/CoinFlight");
    EXPECT_FALSE(flight.activeInHierarchy()) << "hidden with the dialog";
    const double t = now();
    gm->object().Get<TriggerScript>()->StayinParking();
    RunUntil(t + 3 + kDt);
    ASSERT_TRUE(shown(gm->SuccessBox));
    ASSERT_EQ(flight.childCount(), 6u);
    const UiRect counter = find("GameCanvas/Coins").Get<RectTransform>()->canvasRect();
    // Filled in child order, so starts[i] belongs to child i.
    std::vector<Vec2> starts;
    for (Object* coin : flight.children()) {
        EXPECT_TRUE(coin->activeInHierarchy()) << coin->name << ": shown as the dialog opens";
        starts.push_back(coin->Get<RectTransform>()->canvasRect().center());
    }
    RunUntil(t + 3 + 0.6);
    const Vec2 first = flight.child(0)->Get<RectTransform>()->canvasRect().center();
    // Distance from a point to the middle of the coin counter, in canvas units.
    auto away = [&](Vec2 p) { return std::hypot(p.x - counter.center().x, p.y - counter.center().y); };
    // The first coin must have covered more than 30% of its way by 0.6 s.
    EXPECT_LT(away(first), away(starts[0]) * 0.7f) << "well on its way to the counter";
    // Exact equality is meant: the last coin leaves at 0.95 s, so at 0.6 s it has not moved at
    // all.
    EXPECT_EQ(flight.child(5)->Get<RectTransform>()->canvasRect().center(), starts[5]) << "the last one waits its turn";
    RunUntil(t + 3 + 1.7);  // the last leaves 0.95 s after the dialog opens and flies 0.7 s
    for (Object* coin : flight.children()) {
        EXPECT_FALSE(coin->activeInHierarchy()) << coin->name << ": gone into the counter";
        // A hidden coin keeps its last position, so where it ended can still be read.
        EXPECT_LT(away(coin->Get<RectTransform>()->canvasRect().center()), 1) << coin->name << ": it ended on the counter";
    }
    w.ExpectNoErrors();
}

// A level is won once: later reports (another bump, a countdown running out) leave the success
// sequence alone, and a failure after the win does not undo it.
TEST_F(MainSceneTest, TheSuccessSequenceRunsOnceAndAWonLevelStaysWon) {
    store().WriteInt("TotalMoney", 40);
    PlayToControls(1);
    gm->AddCoins(25);  // coins that come in meanwhile are overwritten by the award
    // Reports at 0, 1 and 2 s, all before the dialog opens at 3 s. A sequence that restarted with
    // each report would chime three times.
    for (int run = 0; run < 3; ++run) {
        gm->object().Get<TriggerScript>()->StayinParking();
        w.Seconds(1);
    }
    EXPECT_EQ(Plays("chime"), 1);
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Won);
    gm->ShowFailedBox();  // a bite behind the success dialog
    // Longer than the 3 s a failure takes to open its dialog, so one scheduled by mistake would be
    // on screen by now.
    w.Seconds(5);
    EXPECT_EQ(Plays("fail"), 0);
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->SuccessBox));
    // 40 + 200: the award counts from the 40 held at the start, and the 25 coins added in between
    // are gone.
    EXPECT_EQ(store().ReadInt("TotalMoney"), 240);
    // One step up from level 1, not one for each of the three reports.
    EXPECT_EQ(store().ReadInt("Level"), 2);
}

TEST_F(MainSceneTest, SuccessRestartBetweenBoxAndRecordReplaysTheSameLevel) {
    store().WriteInt("SavedLevel", 4);
    PlayToControls(4);
    const double t = now();
    gm->object().Get<TriggerScript>()->StayinParking();
    // Between the dialog at 3 s and the recording of the level at 4 s.
    RunUntil(t + 3.5);
    ASSERT_TRUE(shown(gm->SuccessBox));
    Click("GameCanvas/SuccessBox/Replay");
    EXPECT_EQ(store().ReadInt("Level"), 4);
    w.Frames(1);  // the load happens at the frame's end
    EXPECT_EQ(w->name(), "MainScene");
    // The load has replaced the manager, so the pointer must be fetched again before gm is used.
    gm = GameManager::Instance;
    // Runs past the 4 s mark at which the old scene would have recorded the level.
    w.Seconds(2);
    EXPECT_EQ(gm->ID, 4);
    EXPECT_EQ(store().ReadInt("Level"), 4) << "the old scene's LevelComplete never ran";
    EXPECT_EQ(store().ReadInt("SavedLevel"), 4);
}

TEST_F(MainSceneTest, SuccessRestartInLevelZeroWritesLevelZero) {
    PlayToControls(0);
    // Level 0 is the lowest there is, so a restart that stepped the stored number down would show
    // here as a negative level.
    gm->SuccessRestart();
    EXPECT_EQ(store().ReadInt("Level"), 0);
    EXPECT_FALSE(shown(gm->BackPoppImage));
}

TEST_F(MainSceneTest, TheFailureDialogOpensThreeSecondsAfterEachFailureSound) {
    PlayToControls(5);
    const double t = now();
    gm->ShowFailedBox();
    EXPECT_EQ(Plays("fail"), 1);
    // The second failure comes 1 s after the first, so their dialogs are due at 3 s and 4 s.
    w.Seconds(1);
    gm->ShowFailedBox();
    EXPECT_EQ(Plays("fail"), 2);
    RunUntil(t + 3 - kDt);
    EXPECT_FALSE(shown(gm->FailedBox));
    RunUntil(t + 3 + kDt);
    EXPECT_TRUE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(shown(gm->ButonsCanvas));

    // Closed by hand; otherwise the second dialog could not be told from the first one still being
    // open.
    gm->FailedBox->object().Hide();
    RunUntil(t + 4 + kDt);
    EXPECT_TRUE(shown(gm->FailedBox)) << "the second failure schedules its own dialog";
    EXPECT_EQ(w->timeScale(), 1) << "nothing stops behind the dialog";
}

// The skip dialog's Yes asks for a rewarded video: watched to the end, the next level is unlocked
// and the selector opens; skipped, or with no video to show, the not-available popup, whose OK goes
// back to the failure dialog with nothing stored.
struct SkipCase {
    // Names the test case and stands for it in failure messages.
    const char* name;
    bool ready;          // the video network has a video
    ShowResult result;   // how the shown video ends
    bool skipped;        // the level was skipped
    // gtest finds this by argument lookup and prints the name instead of the struct's raw bytes.
    friend void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }
};

class SkipYes : public MainSceneTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipYes, WatchesAVideoToSkipTheLevel) {
    const SkipCase& c = GetParam();
    auto scripted = std::make_unique<ScriptedVideoNetwork>();
    // Taken before the pointer is moved. Ownership passes to the device, but the object stays
    // where it is, so the reference remains good for steering the network.
    ScriptedVideoNetwork& network = *scripted;
    w->device().SetVideoNetwork(std::move(scripted));
    network.SetReady(WatchVideo::kPlacement, c.ready);
    store().WriteInt("SavedLevel", 6);
    store().WriteInt("TotalMoney", 50);
    PlayToControls(6);
    gm->ShowFailedBox();
    // Just past the 3 s delay of the failure dialog, whose Skip button is pressed next.
    w.Seconds(3.1);
    Click("GameCanvas/FailedBox/Skip");
    Click("GameCanvas/SkipBox/Yes");
    EXPECT_FALSE(shown(gm->SkipBox));
    // With no video ready nothing starts playing, so there is nothing to finish and the case's
    // result goes unused.
    if (c.ready) {
        ASSERT_TRUE(network.showing());
        w.Seconds(1);
        network.Finish(c.result);
    }
    // Gives the answer time to be acted on and, after a watched video, the selector time to load.
    w.Frames(2);
    if (c.skipped) {
        EXPECT_EQ(w->name(), "LevelSelector");
        EXPECT_EQ(store().ReadInt("Level"), 7);
        EXPECT_EQ(store().ReadInt("SavedLevel"), 7) << "the next level is open";
        EXPECT_EQ(store().ReadInt("TotalMoney"), 50) << "the skip is the reward";
        // The selector has replaced the level scene, so the checks on gm below must not run.
        return;
    }
    // An ASSERT, because everything after it reads gm, which is valid only while this scene is
    // loaded.
    ASSERT_EQ(w->name(), "MainScene");
    EXPECT_TRUE(shown(gm->VideoNotAvailPopup));
    EXPECT_FALSE(shown(gm->FailedBox));
    Click("GameCanvas/VideoNotAvailPopup/OK");
    EXPECT_FALSE(shown(gm->VideoNotAvailPopup));
    EXPECT_TRUE(shown(gm->FailedBox)) << "back to the failure dialog";
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(shown(gm->ButonsCanvas));
    Click("GameCanvas/FailedBox/Skip");
    EXPECT_TRUE(shown(gm->SkipBox)) << "which can offer the skip again";
    // Neither the refused video nor the way back through the dialogs has touched the progress.
    EXPECT_EQ(store().ReadInt("Level"), 6);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 6);
}

INSTANTIATE_TEST_SUITE_P(Videos, SkipYes, ::testing::Values(
    SkipCase{"Watched", true, ShowResult::Finished, true},
    SkipCase{"Skipped", true, ShowResult::Skipped, false},
    SkipCase{"NoVideo", false, ShowResult::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own way there: the main menu starts the ad networks, and the desktop's stand-in plays
// its video card to the end over the failed level; then the selector, with the next level open.
TEST_F(MainSceneTest, SkipYesPlaysTheDesktopVideoToTheEndAndOpensTheNextLevel) {
    // The menu is visited first because it starts the ad networks, which then serve the level
    // scene loaded after it.
    w.Load("MainMenu");
    w.Seconds(2);  // the stand-in is ready a moment after it starts
    store().WriteInt("SavedLevel", 6);
    PlayToControls(6);
    gm->ShowFailedBox();
    w.Seconds(3.1);
    Click("GameCanvas/FailedBox/Skip");
    Click("GameCanvas/SkipBox/Yes");
    w.Frames(1);
    ASSERT_TRUE(w->device().videoCard().open()) << "the video plays";
    // The wait that follows is capped at 6 s, so a video that never ends fails the next check
    // instead of hanging the test.
    const double asked = now();
    while (w->name() == "MainScene" && now() < asked + 6) w.Frames(1);
    ASSERT_EQ(w->name(), "LevelSelector") << "played to the end, the level is skipped";
    EXPECT_EQ(store().ReadInt("Level"), 7);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 7);
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

TEST_F(MainSceneTest, SkipNoBringsTheFailureBack) {
    PlayToControls(6);
    gm->ShowFailedBox();
    w.Seconds(3.1);
    ASSERT_TRUE(shown(gm->FailedBox));

    Click("GameCanvas/FailedBox/Skip");
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->SkipBox));
    // The first failure has sounded already, so the new one is counted relative to it.
    int fails = Plays("fail");
    // Answering No is a new failure: it sounds again, and its dialog takes a fresh 3 s from this
    // moment.
    const double t = now();
    Click("GameCanvas/SkipBox/No");
    EXPECT_FALSE(shown(gm->SkipBox));
    EXPECT_EQ(Plays("fail"), fails + 1);
    RunUntil(t + 3 - kDt);
    EXPECT_FALSE(shown(gm->FailedBox));
    RunUntil(t + 3 + kDt);
    EXPECT_TRUE(shown(gm->FailedBox));
}

// The pause dialog, by its button or by Back, stops game time (delayed calls and routines with
// it) and takes the controls away; Resume gives both back.
TEST_F(MainSceneTest, ThePauseDialogStopsGameTimeUntilResume) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Back" : "pause button");
        PlayToControls(3);  // the rate-us dialog is due 6 s after the briefing
        const double ok = now();
        // Uses up 2 of the 6 s, leaving 4 s for the delayed rate-us box to keep through the pause.
        w.Seconds(2);
        if (byKey) {
            w->input().SetKey(Key::Back, true);
            w.Frames(1);
        } else {
            Click("ControlsCanvas/PauseButton");
        }
        EXPECT_TRUE(shown(gm->PauseBox));
        EXPECT_TRUE(shown(gm->BackPoppImage));
        EXPECT_FALSE(shown(gm->ButonsCanvas));
        EXPECT_TRUE(gm->paused());
        EXPECT_EQ(w->timeScale(), 0);
        const double paused = now();
        // Stepped by frames, since the game clock stands still behind the dialog.
        w.Frames(600);
        // Released only now, so the whole pause so far was one held key. In the pass that uses the
        // button this changes nothing.
        w->input().SetKey(Key::Back, false);
        w.Frames(3);
        EXPECT_TRUE(shown(gm->PauseBox)) << "releasing the key does not close it";
        EXPECT_DOUBLE_EQ(now(), paused) << "no game time passes behind the pause dialog";
        EXPECT_FALSE(shown(gm->RateBox)) << "the delayed call waits too";

        Click("GameCanvas/PauseBox/Resume");
        EXPECT_FALSE(shown(gm->PauseBox));
        EXPECT_FALSE(shown(gm->BackPoppImage));
        EXPECT_TRUE(shown(gm->Joystick));
        EXPECT_EQ(w->timeScale(), 1);
        // The base is the briefing, not the resume: 2 s played before the pause and 4 s after it
        // make up the 6 s.
        RunUntil(ok + 6 + kDt);
        EXPECT_TRUE(shown(gm->RateBox)) << "6 s of play after the briefing, the pause not counted";
    }
}

// Resume brings back exactly the controls the level showed: the bite button of the hunting levels,
// the special attack's recharge swap, and nothing that was hidden.
class ResumeControls : public MainSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResumeControls, AreTheOnesShownBeforeThePause) {
    PlayToControls(GetParam());
    // Lists what is visible in a fixed order, so two snapshots can be compared as a whole and one
    // control wrongly shown or hidden is enough to fail.
    auto controls = [&] {
        std::vector<bool> v{shown(gm->ButonsCanvas), shown(gm->Joystick), shown(gm->TrackPad)};
        for (auto& b : gm->CfppButtons) v.push_back(shown(b));
        return v;
    };
    // The second pass goes on in the same level, now with the pounce used and its button swapped
    // for the recharge.
    for (bool pounced : {false, true}) {
        SCOPED_TRACE(pounced ? "recharging" : "ready");
        if (pounced) {
            // Held for a single frame, so it counts as one pounce.
            w->input().SetButton("Fire2", true);
            w.Frames(1);
            w->input().SetButton("Fire2", false);
            w.Frames(1);
            EXPECT_FALSE(shown(gm->CfppButtons[3]));
            EXPECT_TRUE(shown(gm->CfppButtons[4]));
        }
        const auto before = controls();
        EXPECT_TRUE(shown(gm->CfppButtons[1])) << "the bite button";
        Click("ControlsCanvas/PauseButton");
        Click("GameCanvas/PauseBox/Resume");
        EXPECT_EQ(controls(), before);
    }
    // Enough game time for the recharge to run out, which also shows that pausing did not lose the
    // swap back.
    w.Seconds(7.1);
    EXPECT_TRUE(shown(gm->CfppButtons[3])) << "the special attack comes back on time";
    EXPECT_FALSE(shown(gm->CfppButtons[4]));
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

INSTANTIATE_TEST_SUITE_P(HuntingLevels, ResumeControls, ::testing::Values(5, 9, 13));

TEST_F(MainSceneTest, TheBackKeyOpensThePauseBoxOverTheSuccessDialog) {
    PlayToControls(1);
    gm->object().Get<TriggerScript>()->StayinParking();
    // Between the dialog at 3 s and the recording at 4 s, so the pause falls into the middle of
    // the success sequence.
    w.Seconds(3.5);
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_TRUE(shown(gm->PauseBox));
    EXPECT_TRUE(shown(gm->SuccessBox));
    Click("GameCanvas/PauseBox/Resume");
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_TRUE(shown(gm->BackPoppImage)) << "the success dialog keeps its backdrop";
    // Resume must not simply show everything: the controls were already away before the pause.
    EXPECT_FALSE(shown(gm->ButonsCanvas)) << "and the controls stay away";
}

TEST_F(MainSceneTest, RateUsAndNoRateReturnToPlay) {
    for (const char* button : {"Rate", "Later"}) {
        SCOPED_TRACE(button);
        // Starts the level again for each button, so the box opens anew after its 6 s.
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
    // Popup and backdrop are put up by hand, so this call is tested apart from the button that
    // normally leads to it.
    gm->VideoNotAvailPopup->object().Show();
    gm->BackPoppImage->object().Show();
    int clicks = Plays("click");
    gm->NotAvilableOff();  // the popup's OK then goes back to the failure dialog (see SkipYes)
    EXPECT_FALSE(shown(gm->VideoNotAvailPopup));
    EXPECT_FALSE(shown(gm->BackPoppImage));
    EXPECT_EQ(Plays("click"), clicks);
}

// ---- leaving the scene

struct ExitCase {
    // Path of the button to press. The GameCanvas prefix tells the test that it sits in a dialog
    // that has to be shown first.
    const char* button;
    const char* scene;
    int levelAfter;  // "Level" once the button was pressed, for a level-3 scene won already
};

class SceneExit : public MainSceneTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(SceneExit, LoadsItsScene) {
    const ExitCase& c = GetParam();
    PlayToControls(3);
    // Records the win without its timeline, so the stored level and the scene's own level differ
    // and each button shows which of the two it uses.
    gm->LevelComplete();  // "Level" now names level 4
    std::string path = c.button;
    // The rfind with position 0 tests for a prefix. The dialog, the button's parent, is shown
    // directly so that the press can reach it.
    if (path.rfind("GameCanvas/", 0) == 0) find(path).parent()->Show();
    Click(path);
    // Read before the frame that loads the next scene, which could write to the store itself.
    EXPECT_EQ(store().ReadInt("Level"), c.levelAfter);
    w.Frames(1);
    EXPECT_EQ(w->name(), c.scene);
}

// Only the success dialog's Replay puts the stored level back to 3, the one just played. The
// Restart buttons of the failure and pause dialogs leave the 4, so the scene they load starts
// level 4.
INSTANTIATE_TEST_SUITE_P(Buttons, SceneExit, ::testing::Values(
    ExitCase{"GameCanvas/SuccessBox/Next", "LevelSelector", 4},
    ExitCase{"GameCanvas/SuccessBox/Replay", "MainScene", 3},
    ExitCase{"GameCanvas/SuccessBox/Home", "MainMenu", 4},
    ExitCase{"GameCanvas/FailedBox/Restart", "MainScene", 4},
    ExitCase{"GameCanvas/FailedBox/Home", "MainMenu", 4},
    ExitCase{"GameCanvas/PauseBox/Restart", "MainScene", 4},
    ExitCase{"GameCanvas/PauseBox/Home", "MainMenu", 4}));

TEST_F(MainSceneTest, RestartAfterTheLastLevelWasWonOpensTheLevelSelector) {
    PlayToControls(13);
    // Level 13 is the last, so the 14 stored here names no level that could be played.
    gm->LevelComplete();
    EXPECT_EQ(store().ReadInt("Level"), 14);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 14);
    Click("ControlsCanvas/PauseButton");
    Click("GameCanvas/PauseBox/Restart");
    // Two loads follow each other: Restart first reloads the level scene, which finds no level 14
    // and moves on to the selector a frame later.
    w.Frames(1);
    EXPECT_EQ(w->name(), "MainScene");
    w.Frames(1);
    EXPECT_EQ(w->name(), "LevelSelector");
    EXPECT_EQ(w->timeScale(), 1) << "the pause did not come along";
    EXPECT_EQ(store().ReadInt("Level"), 14) << "the store is left as it was";
    EXPECT_EQ(store().ReadInt("SavedLevel"), 14);
}

TEST_F(MainSceneTest, TheNKeyLeavesForTheLevelSelector) {
    Play(0);
    w->input().SetKey(Key::N, true);
    // A single frame covers both the key press and the load it asks for.
    w.Frames(1);
    EXPECT_EQ(w->name(), "LevelSelector");
}

} // namespace
} // namespace pt::test
