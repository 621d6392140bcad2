// Level 12 on the real level scene: things inside the house are scoring targets (the lamp and the
// cushions only move), and the real kitten knocks them about to the goal of 250 points and the
// success dialog.
#include <gtest/gtest.h>

#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

TEST_F(PlayLevelTest, Level12ThingsInTheHouseAreKnockedAboutToTwoHundredAndFiftyPoints) {
    Begin(12);
    ExpectKnockableTargets(250, 3);

    ASSERT_TRUE(PlayForPoints(150)) << quest->scoreCollected() << " points after " << tries << " runs";
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "250");
    w.Seconds(4);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 13);
    ExpectQuietLog();
}

} // namespace
} // namespace pt::test
