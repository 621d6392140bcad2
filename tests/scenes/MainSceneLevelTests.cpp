// Level start on the real level scene: which level root is shown, where the kitten spawns, the
// briefing text, and the level id past the last level.
#include <gtest/gtest.h>

#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

struct SlotCase {
    int id;
    int slot;
    const char* briefing;
};

// The level files are named by the level id whose content they hold; Levels lists them by slot.
const SlotCase kSlots[] = {
    {0, 0, "Follow the map and reach at checkpoint."},
    {1, 1, "Hit the gift boxes and gain points."},
    {2, 2, "Collect the fish point and enjoy in pool."},
    {3, 3, "Hit items in house and gain points."},
    {4, 4, "Eat biscuit and don't get caught for 45 sec."},
    {5, 5, "Kill two enemies rat and complete the level."},
    {6, 8, "You are a homeless kitten. Creat a home for yourself."},
    {7, 7, "Collect multiple checkpoints and complete the level."},
    {8, 6, "Hit multiple footbal and get 150 points."},
    {9, 11, "Hunt the chicken and take her to home."},
    {10, 10, "Collect 250 points by hiting those balls and boxes."},
    {11, 9, "Collect and save some food for yourself."},
    {12, 12, "Collect only 250 points by hitting objects inside the house."},
    {13, 13, "Hunt 2 chicken and a rat to complete this level."},
};

class LevelSlots : public MainSceneTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(LevelSlots, ShowsOnlyTheSlotsRootAndSpawnsThere) {
    const SlotCase& c = GetParam();
    Play(c.id);
    EXPECT_EQ(gm->ID, c.id);
    EXPECT_EQ(gm->SlotOf(c.id), c.slot);
    for (size_t s = 0; s < gm->Levels.size(); ++s)
        EXPECT_EQ(shown(gm->Levels[s]), static_cast<int>(s) == c.slot) << "slot " << s;
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", c.id);
    EXPECT_EQ(gm->Levels[static_cast<size_t>(c.slot)]->name, name) << "the content of level " << c.id << " sits in slot " << c.slot;

    const Transform& spawn = gm->PlayerSpawnPosition[static_cast<size_t>(c.slot)]->transform;
    EXPECT_EQ(spawn.object().parent()->name, name);
    EXPECT_EQ(find("Kitten").transform.position(), spawn.position());
    EXPECT_EQ(gm->InfoText->text, c.briefing);
    EXPECT_EQ(gm->InfoString, c.briefing);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSlots, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return "Level" + std::to_string(info.param.id); });

TEST_F(MainSceneTest, AFreshStoreStartsLevelZero) {
    Play(-1);
    EXPECT_EQ(gm->ID, 0);
    EXPECT_TRUE(shown(gm->Levels[0]));
    EXPECT_EQ(gm->InfoText->text, "Follow the map and reach at checkpoint.");
}

TEST_F(MainSceneTest, LevelStartReadsTheBalanceAndHidesTheControls) {
    store().WriteInt("TotalMoney", 650);
    Play(2);
    EXPECT_EQ(gm->T_Score, 650);
    EXPECT_EQ(gm->CoinsText->text, "650");
    EXPECT_FALSE(gm->successbool);
    for (const char* c : {"ControlsCanvas", "ControlsCanvas/Joystick", "ControlsCanvas/TrackPad"}) EXPECT_FALSE(shown(c)) << c;
    for (size_t i : {0u, 1u, 2u}) EXPECT_FALSE(shown(gm->CfppButtons[i]));
}

// A level id with no level (after the last one is won, or a damaged store) opens the level
// selector, and the store keeps what it held.
class NoSuchLevel : public MainSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoSuchLevel, OpensTheLevelSelectorAndLeavesTheStoreAlone) {
    store().WriteInt("SavedLevel", 5);
    store().WriteInt("Level", GetParam());
    Play(-1);  // as stored
    EXPECT_EQ(w->name(), "LevelSelector");
    EXPECT_EQ(store().ReadInt("Level"), GetParam());
    EXPECT_EQ(store().ReadInt("SavedLevel"), 5);
    w.Frames(5);
    EXPECT_EQ(w->name(), "LevelSelector");
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

INSTANTIATE_TEST_SUITE_P(Ids, NoSuchLevel, ::testing::Values(14, -1, 99));

TEST_F(MainSceneTest, AddCoinsChangesTheStoreAndDisplayButNotTheLevelStartBalance) {
    store().WriteInt("TotalMoney", 100);
    Play(1);
    store().WriteInt("TotalMoney", 120);  // a rewarded video during the level
    gm->AddCoins(30);
    EXPECT_EQ(store().ReadInt("TotalMoney"), 150);
    EXPECT_EQ(gm->CoinsText->text, "150");
    EXPECT_EQ(gm->T_Score, 100);
}

TEST_F(MainSceneTest, ShowCanvasLeavesTheMovementControlsHiddenWhileTheKittenIsInactive) {
    Play(5);
    find("Kitten").Hide();
    gm->ShowCanvas();
    EXPECT_TRUE(shown(gm->ButonsCanvas));
    EXPECT_FALSE(shown(gm->Joystick));
    EXPECT_FALSE(shown(gm->TrackPad));
    EXPECT_FALSE(shown(gm->CfppButtons[0]));
    EXPECT_FALSE(shown(gm->CfppButtons[2]));

    find("Kitten").Show();
    gm->ShowCanvas();
    EXPECT_TRUE(shown(gm->Joystick));
    EXPECT_TRUE(shown(gm->TrackPad));
    EXPECT_TRUE(shown(gm->CfppButtons[0]));
    EXPECT_TRUE(shown(gm->CfppButtons[2]));
    EXPECT_FALSE(shown(gm->CfppButtons[1])) << "entry 1 comes only with some briefings";
}

TEST_F(MainSceneTest, ClickSoundsAtHalfVolumeOnTheControllersSource) {
    Play(0);
    gm->ButtonClickSound();
    auto plays = w->audio().PlaysOf("click");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(plays[0].sourcePath, "Controller");
}

} // namespace
} // namespace pt::test

namespace pt::test {
namespace {

TEST_F(MainSceneTest, TimeStopWaitStopsTimeAndTimeStartWaitCannotUndoIt) {
    Play(9);
    ASSERT_TRUE(gm->Call("TimeStopWait", {2.0f}));
    w.Seconds(1.9);
    EXPECT_EQ(w->timeScale(), 1);
    w.Seconds(0.2);
    EXPECT_EQ(w->timeScale(), 0);
    ASSERT_TRUE(gm->Call("TimeStartWait"));
    w.Seconds(5);
    EXPECT_EQ(w->timeScale(), 0) << "its wait counts game time, which stands still";
    gm->Resume();
    EXPECT_EQ(w->timeScale(), 1);
}

TEST_F(MainSceneTest, TheRoutinesThatDoNothingEndOnTime) {
    Play(9);
    w.Frames(2);  // level 9 has no opening scene: its routine has ended
    const size_t before = w->RunningRoutines();
    ASSERT_TRUE(gm->Call("StartOk"));
    ASSERT_TRUE(gm->Call("OnSpecialUiAfterInfo"));
    EXPECT_EQ(w->RunningRoutines(), before + 2);
    w.Frames(1);
    EXPECT_EQ(w->RunningRoutines(), before + 1);
    w.Seconds(2);
    EXPECT_EQ(w->RunningRoutines(), before);
    int clicks = Plays("click");
    gm->DialogueCheck();
    gm->f_GetFreeCoins();
    EXPECT_EQ(Plays("click"), clicks + 1);
}

} // namespace
} // namespace pt::test

namespace pt::test {
namespace {

// Every sound, clip, set-up and binding the scene names resolves: a level plays through its opening
// and briefing without a complaint on the log.
class CleanLog : public MainSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(CleanLog, TheOpeningAndBriefingLogNoProblem) {
    PlayToControls(GetParam());
    w.Seconds(2);
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

INSTANTIATE_TEST_SUITE_P(SomeLevels, CleanLog, ::testing::Values(0, 1, 4, 8, 12));

} // namespace
} // namespace pt::test
