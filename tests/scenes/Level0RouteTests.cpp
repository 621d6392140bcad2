// Level 0's route in the real level scene: the chain of checkpoints that shows one stage at a
// time, the kinds of stop along it, and the kitten walked into each zone (real trigger zones)
// to the success dialog, the award and the next level.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/fx/ParticleEffect.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "tests/scenes/LevelRouteFixture.hpp"

namespace pt::test {
namespace {

class Level0Route : public LevelRouteTest {
protected:
    // The route's checkpoints in the order their chain runs, from the one shown at start.
    std::vector<DirectionCheckpoint*> Chain() { return LevelRouteTest::Chain("Levels/Level00"); }

    // Puts the kitten in the middle of a zone and lets the physics step report the entry.
    void WalkInto(const DirectionCheckpoint& cp) {
        Object& kitten = *gm->Player;
        kitten.transform.SetPosition(cp.transform().position() + Vec3{0, 0.05f, 0});
        w.Frames(3);
    }
};

TEST_F(Level0Route, FiveOrMoreStagesOfEachKindEndingInTheLevelsEnd) {
    Play(0);
    std::vector<DirectionCheckpoint*> chain = Chain();
    ASSERT_GE(chain.size(), 5u);
    EXPECT_FALSE(chain.back()->NextParticle) << "the last stage completes the level";
    int withButton = 0, plain = 0, swapping = 0;
    for (DirectionCheckpoint* cp : chain) {
        EXPECT_TRUE(cp->ActionAnim) << cp->object().Path() << " would do nothing";
        EXPECT_TRUE(cp->GM.Get() == gm) << cp->object().Path();
        EXPECT_NE(cp->object().Get<ParticleEffect>(), nullptr) << cp->object().Path();
        EXPECT_FALSE(cp->eating() || cp->drinking()) << "level 0 counts no food: its tracker record is empty, so a count would end the level at once";
        if (cp->ActionButton) {
            ++withButton;
            EXPECT_TRUE(cp->ActionButton == gm->ActionButton);
            EXPECT_EQ(cp->ActionAnim, gm->PlayerEatAnim) << "the button stop plays the eating clip";
        } else if (cp->OnObject) {
            ++swapping;
            EXPECT_FALSE(cp->OnItems.empty());
            EXPECT_FALSE(cp->OffItems.empty());
        } else {
            ++plain;
        }
    }
    EXPECT_GE(withButton, 1);
    EXPECT_GE(plain, 1);
    EXPECT_GE(swapping, 1);
}

TEST_F(Level0Route, WalkingTheRouteWinsTheLevel) {
    PlayToControls(0);
    std::vector<ObjectHandle> stages = Stages("Levels/Level00");
    ASSERT_GE(stages.size(), 5u);

    for (size_t i = 0; i < stages.size(); ++i) {
        ASSERT_TRUE(stages[i]) << "stage " << i;
        auto* cp = stages[i]->Get<DirectionCheckpoint>();
        ASSERT_TRUE(shown(stages[i])) << "stage " << i << " is shown once the one before is done";
        if (i + 1 < stages.size()) {
            EXPECT_FALSE(shown(stages[i + 1]));
        }
        WalkInto(*cp);
        if (cp->ActionButton) {
            ASSERT_TRUE(cp->armed()) << "standing in the zone arms the button";
            EXPECT_TRUE(shown(gm->ActionButton));
            cp->ActionButton->Click();
        }
        if (i + 1 < stages.size()) {
            EXPECT_TRUE(shown(stages[i + 1])) << "stage " << i << " shows the next";
            for (auto& o : cp->OnItems) EXPECT_TRUE(o->activeSelf()) << "swapped in: " << o->Path();
            for (auto& o : cp->OffItems) EXPECT_FALSE(o->activeSelf()) << "swapped out: " << o->Path();
        }
        w.Seconds(2.2);
        EXPECT_FALSE(stages[i]) << "stage " << i << " is removed after its action";
    }
    EXPECT_EQ(Plays(gm->SuccessSound.name), 1);
    w.Seconds(2);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("TotalMoney"), 200);
    EXPECT_EQ(store().ReadInt("Level"), 1);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 1);
}

} // namespace
} // namespace pt::test
