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
    EXPECT_EQ(Plays(gm->SuccessSound.name), 1);

    // Won: the kitten takes no more input, whatever is held, and a further point (a target still
    // rolling into the kitten) does not run the success sequence again.
    const Vec3 won = at();
    Input& in = w->input();
    in.SetAxis("Vertical", 1);
    in.SetButton("Jump", true);
    in.SetButton("Fire1", true);
    w.Seconds(4);
    EXPECT_LT(Distance(at(), won), 0.05f) << "the kitten walked on behind the success dialog";
    EXPECT_TRUE(shown(gm->SuccessBox));
    quest->RemaningScore(10);
    w.Seconds(4);
    EXPECT_EQ(Plays(gm->SuccessSound.name), 1) << "the success sequence runs once";
    EXPECT_TRUE(gm->MainCamera->renders()) << "no second cut to the success camera";
    in.SetAxis("Vertical", 0);
    in.SetButton("Jump", false);
    in.SetButton("Fire1", false);
    EXPECT_EQ(store().ReadInt("Level"), 13);
    ExpectQuietLog();
}

} // namespace
} // namespace pt::test
