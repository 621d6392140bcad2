// Level 3 on the real level scene: things inside the house are scoring targets; the real kitten,
// starting in the doorway, closes the rate-us box that comes 6 s into play and knocks them about
// to the goal of 100 points and the success dialog.
#include <gtest/gtest.h>

#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

TEST_F(PlayLevelTest, Level3ThingsInTheHouseAreKnockedAboutToOneHundredPoints) {
    Begin(3);
    EXPECT_TRUE(shown(gm->LongScene[3].Targets[0])) << "the owner stays after the opening";
    ExpectKnockableTargets(100, 2);

    const double t0 = now();
    ASSERT_TRUE(PlayForPoints(120)) << quest->scoreCollected() << " points after " << tries << " runs";
    EXPECT_GT(now() - t0, 6) << "the rate-us box came and was closed on the way";
    EXPECT_EQ(quest->RplTxt.CountText[0]->text, "100");
    EXPECT_GE(Plays(gm->SuccessSound.name), 1);
    w.Seconds(4);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 4);
    ExpectQuietLog();
}

} // namespace
} // namespace pt::test
