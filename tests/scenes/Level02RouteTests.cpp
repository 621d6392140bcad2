// Level 2 in the real level scene: the fish the fishmonger drops is the first stop, shown when
// his scene ends; three fish to eat along the quay, each showing the next, and a splash in the
// pool that completes the level. Walked on foot from the spawn point to the win.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/ParticleEffect.hpp"
#include "tests/scenes/LevelRouteFixture.hpp"

namespace pt::test {
namespace {

constexpr int kLevel = 2;
const std::string kRoot = "Levels/Level02";

class Level2Route : public LevelRouteTest {};

TEST_F(Level2Route, TheFishmongersDropOpensARouteOfFishEndingInThePool) {
    Play(kLevel);
    EXPECT_FALSE(shown(kRoot + "/FishPoint")) << "the fish is dropped in the opening scene";
    RunUntilPan();
    ASSERT_TRUE(shown(kRoot + "/FishPoint")) << "the opening leaves the dropped fish as the first stop";

    std::vector<DirectionCheckpoint*> chain = Chain(kRoot);
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(chain.front()->object().name, "FishPoint");
    int withButton = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        DirectionCheckpoint& cp = *chain[i];
        SCOPED_TRACE(cp.object().Path());
        EXPECT_TRUE(cp.GM.Get() == gm);
        EXPECT_NE(cp.object().Get<ParticleEffect>(), nullptr);
        EXPECT_NE(cp.object().Find("Marker"), nullptr) << "a marker on the ground";
        // The fish are eaten but not counted: level 2's tracker record is empty, so a count
        // would complete the level at the first fish instead of in the pool.
        EXPECT_FALSE(cp.eating() || cp.drinking());
        EXPECT_TRUE(cp.EatSound);
        if (i + 1 < chain.size()) {
            EXPECT_EQ(cp.ActionAnim.name, "kitten_eat") << "a fish stop plays the kitten's eating clip";
            EXPECT_NE(cp.object().Find("Fish"), nullptr) << "with a fish to eat";
        }
        if (cp.ActionButton) {
            ++withButton;
            EXPECT_TRUE(cp.ActionButton == gm->ActionButton);
        }
    }
    EXPECT_GE(withButton, 1);
    DirectionCheckpoint& last = *chain.back();
    EXPECT_EQ(last.object().name, "PoolSplash");
    EXPECT_TRUE(last.ActionAnim);
    EXPECT_LT(Distance(last.transform().position(), find(kRoot + "/Pool").transform.position()), 1.0f) << "the last stop is in the pool";
}

TEST_F(Level2Route, TheWayFromTheSpawnPointThroughEveryStopIsClear) {
    Play(kLevel);
    RunUntilPan();
    ExpectClearWayFromSpawn(kRoot);
}

TEST_F(Level2Route, WalkingFromFishToFishIntoThePoolWinsTheLevel) {
    PlayToControls(kLevel);
    std::vector<ObjectHandle> stages = Stages(kRoot);
    ASSERT_GE(stages.size(), 4u);

    for (size_t i = 0; i < stages.size(); ++i) {
        ASSERT_TRUE(stages[i]) << "stage " << i;
        SCOPED_TRACE(stages[i]->Path());
        ASSERT_TRUE(shown(stages[i]));
        int bites = Plays("bite");
        ASSERT_TRUE(Visit(*stages[i]->Get<DirectionCheckpoint>()));
        EXPECT_EQ(quest().foodStillNeeded(), 0) << "nothing is counted";
        if (i + 1 < stages.size()) {
            EXPECT_GT(Plays("bite"), bites) << "the fish is eaten with a bite";
            WaitForControls();
            w.Frames(2);
            EXPECT_FALSE(stages[i]) << "an eaten fish's stop is gone";
        }
    }
    ExpectWon(kLevel);
}

} // namespace
} // namespace pt::test
