// Level 1 on the real level scene: the gift boxes the opening unloads are scoring targets, and the
// real kitten, steered by the stick and the camera, knocks them about to the goal of 150 points,
// the success dialog and level 2.
#include <gtest/gtest.h>

#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

TEST_F(PlayLevelTest, Level1GiftBoxesAreKnockedAboutToOneHundredAndFiftyPoints) {
    Begin(1);
    // The opening takes the first gift (and the truck) away again; the other eight stay.
    for (int i = 2; i <= 9; ++i) EXPECT_TRUE(shown(gm->LongScene[1].Targets[static_cast<size_t>(i)])) << "gift " << i << " unloaded";
    for (int i = 2; i <= 9; ++i)
        EXPECT_NE(gm->LongScene[1].Targets[static_cast<size_t>(i)]->Get<AddForce>(), nullptr) << "gift " << i << " scores";
    ExpectKnockableTargets(150, 2);

    ASSERT_TRUE(PlayForPoints(120)) << quest->scoreCollected() << " points after " << tries << " runs";
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "150");
    EXPECT_GE(Plays(gm->SuccessSound.name), 1);
    w.Seconds(4);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 2);
    ExpectQuietLog();
    EXPECT_EQ(store().ReadInt("TotalMoney"), 200);
}

} // namespace
} // namespace pt::test
