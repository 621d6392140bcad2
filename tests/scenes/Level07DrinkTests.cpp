// Level 7 in the real level scene: five drinking stops through the park, each showing the next.
// The drinks panel promises "5"; each drink shows the kitten's overhead bar in blue and counts
// toward the tracker's Water list, and the fifth completes the level, once. Walked on foot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/LevelRouteFixture.hpp"

namespace pt::test {
namespace {

constexpr int kLevel = 7;
const std::string kRoot = "Levels/Level07";
const std::string kPanel = "GameCanvas/ObjectivePanels/Panel1";

class Level7Drinks : public LevelRouteTest {
protected:
    std::string drinksShown() { return find(kPanel + "/Count").Get<Text>()->text; }
    Object& overhead() { return *kitten().child(1); }
    Image& overheadFill() { return *overhead().child(0)->child(0)->Get<Image>(); }
};

TEST_F(Level7Drinks, FiveDrinkingStopsOneForEachWaterOfTheLevelsRecord) {
    Play(kLevel);
    std::vector<DirectionCheckpoint*> chain = Chain(kRoot);
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(quest().drinksStillNeeded(), 5) << "the tracker's Water list for level 7";
    EXPECT_TRUE(shown(kPanel));
    EXPECT_EQ(find(kPanel + "/Total").Get<Text>()->text, "5");
    int withButton = 0;
    for (DirectionCheckpoint* cp : chain) {
        SCOPED_TRACE(cp->object().Path());
        EXPECT_TRUE(cp->drinking());
        EXPECT_FALSE(cp->eating());
        EXPECT_TRUE(cp->GM.Get() == gm);
        EXPECT_EQ(cp->ActionAnim.name, "kitten_eat") << "the kitten laps with its eating clip";
        EXPECT_TRUE(cp->EatSound);
        ASSERT_TRUE(cp->PlayerCanvas);
        EXPECT_EQ(&cp->PlayerCanvas->object(), &overhead()) << "the kitten's overhead canvas";
        if (cp->ActionButton) ++withButton;
    }
    EXPECT_GE(withButton, 1);
    // The fifth drink completes the level through the count; a last stop with no next stage
    // would run the success sequence a second time.
    ASSERT_TRUE(chain.back()->NextParticle);
    EXPECT_EQ(chain.back()->NextParticle->Get<DirectionCheckpoint>(), nullptr);
    EXPECT_FALSE(chain.back()->NextParticle->activeSelf());
}

TEST_F(Level7Drinks, TheWayFromTheSpawnPointThroughEveryDrinkIsClear) {
    Play(kLevel);
    ExpectClearWayFromSpawn(kRoot);
}

TEST_F(Level7Drinks, DrinkingAtAllFiveWinsTheLevel) {
    PlayToControls(kLevel);
    std::vector<ObjectHandle> stages = Stages(kRoot);
    ASSERT_EQ(stages.size(), 5u);
    ObjectHandle rainbow = stages.back()->Get<DirectionCheckpoint>()->NextParticle;

    for (size_t i = 0; i < stages.size(); ++i) {
        ASSERT_TRUE(stages[i]);
        SCOPED_TRACE(stages[i]->Path());
        ASSERT_TRUE(Visit(*stages[i]->Get<DirectionCheckpoint>()));
        EXPECT_EQ(quest().drinksStillNeeded(), 4 - static_cast<int>(i));
        EXPECT_EQ(drinksShown(), std::to_string(i + 1));
        EXPECT_TRUE(overhead().activeSelf()) << "the drink shows the overhead bar";
        EXPECT_EQ(overheadFill().color, Color::Blue());
        // Every drink fills the bar afresh, the first as the fifth.
        EXPECT_LT(overheadFill().fillAmount, 0.2f) << "it starts empty";
        w.Seconds(0.85);
        EXPECT_EQ(overheadFill().fillAmount, 1.0f) << "and is full as the kitten laps";
        EXPECT_TRUE(overhead().activeSelf());
        if (i + 1 < stages.size()) {
            EXPECT_EQ(Plays(gm->SuccessSound.name), 0) << "not done before the fifth";
            WaitForControls();
            w.Seconds(1.1);
            EXPECT_FALSE(overhead().activeSelf()) << "the bar goes 3 s after the drink";
            EXPECT_FALSE(stages[i]) << "the drunk stop is gone";
        }
    }
    EXPECT_TRUE(rainbow->activeInHierarchy()) << "the fifth drink shows the rainbow";
    EXPECT_EQ(drinksShown(), "5");
    ExpectWon(kLevel);
}

} // namespace
} // namespace pt::test
