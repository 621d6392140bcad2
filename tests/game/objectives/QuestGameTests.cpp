// The quest tracker on the real level scene: each level's objective panel, the points cap, the
// counters that run below zero, no completion without a report, and a finished task that stays
// finished: reported once, its panel no longer moved by reports.
#include <gtest/gtest.h>

#include "tests/game/objectives/ObjectivesFixture.hpp"

namespace pt::test {
namespace {

struct PanelCase {
    int id;
    int panel;        // -1: the whole panel group is hidden
    int scoreTarget;
    const char* goal;
};

const PanelCase kPanels[] = {
    {0, -1, 0, ""},     {1, 0, 150, "150"}, {2, -1, 0, ""},     {3, 0, 100, "100"}, {4, -1, 0, ""},
    {5, 2, 0, "2"},     {6, -1, 0, ""},     {7, 1, 0, "5"},     {8, 0, 150, "150"}, {9, -1, 0, ""},
    {10, 0, 250, "250"}, {11, -1, 0, ""},   {12, 0, 250, "250"}, {13, 2, 0, "3"},
};

class PanelTable : public ObjectivesTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTable, ShowsTheLevelsPanelWithItsGoalOrHidesTheGroup) {
    const PanelCase& c = GetParam();
    // Lists whose lengths differ from every fixed goal text: the texts must not follow them.
    Begin(c.id, [](QuestID& r) {
        r.FoodImage = "test-food";
        r.WaterImage = "test-water";
        r.EnemiesImages = {"test-rat", "test-chicken"};
        r.Water = Items(1);
        r.Enemies = Items(1);
    }, false);
    const auto& panels = quest->RplImage.TaskPanel;
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(quest->LevelID, c.id);
    EXPECT_EQ(panels[0]->sprite.name, "test-food");
    EXPECT_EQ(panels[1]->sprite.name, "test-water");
    EXPECT_EQ(panels[2]->sprite.name, "test-rat");
    EXPECT_EQ(panels[3]->sprite.name, "test-chicken");
    EXPECT_EQ(quest->scoreTarget(), c.scoreTarget);

    Object* group = panels[0]->object().parent();
    if (c.panel < 0) {
        EXPECT_FALSE(group->activeSelf());
        return;
    }
    EXPECT_TRUE(group->activeInHierarchy());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(panels[static_cast<size_t>(k)]->object().activeSelf(), k == c.panel) << "panel " << k;
    EXPECT_EQ(quest->RplTxt.TotalText[static_cast<size_t>(c.panel)]->text, c.goal);
    EXPECT_EQ(quest->RplTxt.CountText[static_cast<size_t>(c.panel)]->text, "0");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PanelTable, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.id); });

TEST_F(ObjectivesTest, EveryLevelHasARecordAndTheContentsPanelsAreWired) {
    Begin(0, {}, false);
    EXPECT_EQ(quest->QID.size(), 14u);
    for (const QuestID& r : quest->QID) EXPECT_GE(r.EnemiesImages.size(), 2u);
    ASSERT_EQ(quest->RplTxt.TotalText.size(), 4u);
    ASSERT_EQ(quest->RplTxt.CountText.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        Object& panel = quest->RplImage.TaskPanel[k]->object();
        EXPECT_EQ(quest->RplTxt.TotalText[k]->object().parent(), &panel) << "panel " << k;
        EXPECT_EQ(quest->RplTxt.CountText[k]->object().parent(), &panel) << "panel " << k;
    }
}

TEST_F(ObjectivesTest, PointsOvershootingTheGoalAreCappedAndComplete) {
    Begin(1);
    quest->RemaningScore(140);
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "140");
    EXPECT_EQ(Verdicts().back(), "Task Remanings");
    EXPECT_EQ(Successes(), 0);
    quest->RemaningScore(25);
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "150");
    EXPECT_EQ(quest->scoreCollected(), 150);
    EXPECT_EQ(Verdicts().back(), "Task Completed");
    EXPECT_EQ(Successes(), 1);
}

TEST_F(ObjectivesTest, PointsInALevelWithoutAPointsGoalStayAtZeroAndStillTest) {
    // Level 2's lists are given one drink so the test shows the call still tests the goals.
    Begin(2, [](QuestID& r) { r.Water = Items(1); });
    quest->RemaningScore(30);
    EXPECT_EQ(quest->scoreCollected(), 0);
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "0");
    EXPECT_EQ(Verdicts(), (std::vector<std::string>{"Task Remanings"}));
    quest->RemaningWater();
    EXPECT_EQ(Verdicts(), (std::vector<std::string>{"Task Remanings", "Task Completed"}));
    EXPECT_EQ(Successes(), 1);
}

TEST_F(ObjectivesTest, CountersBelowZeroCountAsDoneAndTheShownCountKeepsRising) {
    Begin(13, [](QuestID& r) {
        r.Enemies = Items(1);
        r.Enemies1 = Items(1);
    });
    quest->RemaningEnemies();
    EXPECT_EQ(Verdicts().back(), "Task Remanings") << "the second counter is still open";
    quest->RemaningEnemies();
    quest->RemaningEnemies();
    EXPECT_EQ(quest->value, -2);
    EXPECT_EQ(quest->RplTxt.CountText[2]->text, "3");
    EXPECT_EQ(Verdicts().back(), "Task Remanings");
    // Food and drinks the level never asked for take their counters below zero at once.
    quest->RemaningFood();
    quest->RemaningWater();
    EXPECT_EQ(quest->foodStillNeeded(), -1);
    EXPECT_EQ(quest->drinksStillNeeded(), -1);
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "1");
    EXPECT_EQ(quest->RplTxt.CountText[1]->text, "1");
    EXPECT_EQ(Successes(), 0);
    quest->RemaningEnemies1();
    EXPECT_EQ(quest->RplTxt.CountText[3]->text, "1");
    EXPECT_EQ(Verdicts().back(), "Task Completed");
    EXPECT_EQ(Successes(), 1);
}

TEST_F(ObjectivesTest, EmptyListsAndNoPointsGoalDoNotCompleteAtStart) {
    Begin(0);
    w.Seconds(6);
    EXPECT_TRUE(Verdicts().empty());
    EXPECT_EQ(Successes(), 0);
    EXPECT_FALSE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 0);
}

// A finished task is finished: every kind of report after the completion leaves the counts on the
// panel, the log and the success sequence as they were, and the level is recorded once.
TEST_F(ObjectivesTest, ReportsAfterCompletionChangeNothing) {
    store().WriteInt("TotalMoney", 500);
    Begin(7, [](QuestID& r) { r.Water = Items(2); });
    EXPECT_EQ(quest->RplTxt.TotalText[1]->text, "5") << "the fixed goal text";
    quest->RemaningWater();
    EXPECT_EQ(Successes(), 0);
    quest->RemaningWater();
    EXPECT_EQ(Successes(), 1) << "two drinks on the list complete the level, whatever the panel says";
    const std::vector<std::string> verdicts = Verdicts();
    EXPECT_EQ(verdicts.back(), "Task Completed");
    std::vector<std::string> counts;
    for (const Ref<Text>& t : quest->RplTxt.CountText) counts.push_back(t->text);
    EXPECT_EQ(counts[1], "2");
    double first = now();
    w.Seconds(1);
    quest->RemaningWater();
    quest->RemaningFood();
    quest->RemaningEnemies();
    quest->RemaningEnemies1();
    quest->RemaningScore(50);
    quest->CheckQuest();
    EXPECT_EQ(Verdicts(), verdicts) << "the task is reported once";
    for (size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(quest->RplTxt.CountText[k]->text, counts[k]) << "panel " << k;
    EXPECT_EQ(quest->drinksStillNeeded(), 0);
    EXPECT_EQ(Successes(), 1);
    RunUntil(first + 4 + 0.1);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("TotalMoney"), 700) << "the balance at level start plus one award";
    EXPECT_EQ(store().ReadInt("Level"), 8);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 8);
}

} // namespace
} // namespace pt::test
