// Level 8 (slot 6) on the real level scene: the footballs are scoring targets, and the real
// kitten, free to move once the 4 s banner is gone, runs after them for 150 points (fifteen hits
// of ten balls) within the 90 s countdown; the quest tracker ends the level while the countdown
// still runs.
#include <gtest/gtest.h>

#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

TEST_F(PlayLevelTest, Level8FootballsGiveOneHundredAndFiftyPointsWithinNinetySeconds) {
    Begin(8);
    EXPECT_TRUE(shown(gm->Levels[6])) << "level 8 plays in slot 6";
    EXPECT_EQ(ExpectKnockableTargets(150, 0, false), 100) << "ten footballs of 10: some must be hit twice";
    for (AddForce* t : Targets(true)) EXPECT_EQ(t->object().name.rfind("Ball", 0), 0u) << t->object().Path() << " is a football";
    EXPECT_FALSE(shown(gm->Joystick)) << "the banner first";

    ASSERT_TRUE(PlayForPoints(90)) << quest->scoreCollected() << " points after " << tries << " runs";
    EXPECT_TRUE(gm->TimeBool) << "won before the countdown ran out";
    EXPECT_GT(gm->TimeCount, 0);
    EXPECT_EQ(Plays(gm->SuccessSound.name), 1);
    w.Seconds(4);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 9);
    ExpectQuietLog();
}

} // namespace
} // namespace pt::test
