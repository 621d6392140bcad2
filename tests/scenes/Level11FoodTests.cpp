// Level 11 (slot 9) in the real level scene: four helpings through the market's back lot, each
// eating stop counting one food item and showing the next; the fourth completes the level through
// the count, once, and shows what the kitten saved in its stash. Walked on foot.
#include <gtest/gtest.h>

#include <vector>

#include "tests/scenes/LevelRouteFixture.hpp"

namespace pt::test {
namespace {

constexpr int kLevel = 11;
const std::string kRoot = "Levels/Level11";

class Level11Food : public LevelRouteTest {};

TEST_F(Level11Food, FourEatingStopsOneForEachFoodOfTheLevelsRecord) {
    Play(kLevel);
    EXPECT_TRUE(shown(kRoot)) << "id 11 plays slot 9";
    EXPECT_EQ(gm->InfoText->text, "Collect and save some food for yourself.");
    std::vector<DirectionCheckpoint*> chain = Chain(kRoot);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(quest().foodStillNeeded(), 4) << "the tracker's Food list for level 11";
    int withButton = 0;
    for (DirectionCheckpoint* cp : chain) {
        SCOPED_TRACE(cp->object().Path());
        EXPECT_TRUE(cp->eating());
        EXPECT_FALSE(cp->drinking());
        EXPECT_TRUE(cp->GM.Get() == gm);
        EXPECT_EQ(cp->ActionAnim.name, "kitten_eat");
        EXPECT_TRUE(cp->EatSound);
        EXPECT_GE(cp->object().childCount(), 3) << "marker, beacon and the food itself";
        if (cp->ActionButton) ++withButton;
    }
    EXPECT_GE(withButton, 1);
    // The count completes the level; a last stop with no next stage would complete it again.
    ASSERT_TRUE(chain.back()->NextParticle);
    EXPECT_EQ(chain.back()->NextParticle->Get<DirectionCheckpoint>(), nullptr);
}

TEST_F(Level11Food, TheWayFromTheSpawnPointThroughEveryHelpingIsClear) {
    Play(kLevel);
    ExpectClearWayFromSpawn(kRoot);
}

TEST_F(Level11Food, EatingAllFourHelpingsWinsTheLevel) {
    PlayToControls(kLevel);
    std::vector<ObjectHandle> stages = Stages(kRoot);
    ASSERT_EQ(stages.size(), 4u);
    ObjectHandle stash = stages.back()->Get<DirectionCheckpoint>()->NextParticle;
    EXPECT_FALSE(stash->activeSelf());

    for (size_t i = 0; i < stages.size(); ++i) {
        ASSERT_TRUE(stages[i]);
        SCOPED_TRACE(stages[i]->Path());
        int bites = Plays("bite");
        ASSERT_TRUE(Visit(*stages[i]->Get<DirectionCheckpoint>()));
        EXPECT_GT(Plays("bite"), bites);
        EXPECT_EQ(quest().foodStillNeeded(), 3 - static_cast<int>(i));
        if (i + 1 < stages.size()) {
            EXPECT_EQ(Plays(gm->SuccessSound.name), 0) << "not done before the fourth";
            // An eating stop gives the controls back at 4 s; it is gone by then.
            WaitForControls();
            EXPECT_FALSE(stages[i]);
        }
    }
    EXPECT_TRUE(stash->activeInHierarchy()) << "the saved food shows in the stash";
    ExpectWon(kLevel);
}

} // namespace
} // namespace pt::test
