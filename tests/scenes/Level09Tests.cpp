// Level 9 played on the real level scene: the kitten hunts the chicken down with "Fire1", the
// chicken's carcass offers the action button, the pickup puts the chicken in the kitten's mouth and
// opens the goal at its den, and walking home wins. The kill alone never completes the level.
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/objectives/DeatBodyPick.hpp"
#include "game/objectives/QuestGame.hpp"
#include "tests/scenes/KittenDriver.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

class Level09 : public MainSceneTest {
protected:
    KittenDriver drive{w};
};

TEST_F(Level09, TheHuntedChickenIsCarriedHomeToWin) {
    PlayToControls(9);
    EXPECT_EQ(gm->InfoText->text, "Hunt the chicken and take her to home.");
    EXPECT_TRUE(shown("Levels/Level09")) << "level 9 lives in slot 11";
    EXPECT_TRUE(shown(gm->CfppButtons[1])) << "the bite button comes after the briefing";
    EXPECT_FALSE(shown("Levels/Level09/HomeDen/Goal")) << "home is no goal before the hunt";

    ASSERT_TRUE(drive.Hunt("Levels/Level09/Chicken"));
    ASSERT_TRUE(gm->EnemyDeathBody);
    Object& carcass = *gm->EnemyDeathBody.Get();
    EXPECT_EQ(carcass.name, "CarcassChickenPickup");
    w.Seconds(1);
    EXPECT_EQ(Plays("chime"), 0) << "the kill is not the level";
    EXPECT_TRUE(w.log().Has("Task Remanings"));

    // The kitten stands by its kill, inside the pickup zone that came with the carcass.
    auto* pickup = carcass.GetInChildren<DeatBodyPick>();
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(drive.StepUntil([&] { return pickup->armed(); }, 1)) << "the carcass offers the action button";
    EXPECT_TRUE(shown(gm->ActionButton));
    drive.TapButton("GameCanvas/ActionButton");
    EXPECT_FALSE(carcass.activeInHierarchy()) << "the carcass is off the ground";
    EXPECT_FALSE(shown(gm->ActionButton));
    EXPECT_TRUE(shown("Kitten/Model/Head/Prey")) << "the chicken is in the kitten's mouth";
    ASSERT_TRUE(shown("Levels/Level09/HomeDen/Goal")) << "home opens as the goal";
    EXPECT_EQ(Plays("chime"), 0);

    Object& home = find("Levels/Level09/HomeDen/Goal");
    ASSERT_TRUE(drive.Steer(home.transform.position(), [&] { return Plays("chime") > 0; }, 30)) << "the kitten walks home";
    EXPECT_EQ(Plays("chime"), 1);
    w.Frames(1);
    ExpectSuccessShotOfTheKitten();  // at the den's mouth
    ASSERT_TRUE(drive.StepUntil([&] { return shown(gm->SuccessBox); }, 3.1));
    EXPECT_EQ(store().ReadInt("TotalMoney"), 200);
    w.Seconds(1.1);
    EXPECT_EQ(store().ReadInt("Level"), 10);
    EXPECT_FALSE(shown(gm->FailedBox));
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

// A player runs after the fleeing chicken with the stick held forward and bites on the way: the
// bite halts the kitten, and still lands on the chicken backing away from it. Two bites of 40 kill
// a chicken of 80; none may go astray.
TEST_F(Level09, BitingWhileHoldingForwardLandsOnTheFleeingChicken) {
    PlayToControls(9);
    Object* chicken = w->Find("Levels/Level09/Chicken");
    ASSERT_NE(chicken, nullptr);
    ASSERT_TRUE(drive.Hunt("Levels/Level09/Chicken", 30, true));
    EXPECT_EQ(drive.bites, 2) << "every bite landed";
    EXPECT_TRUE(gm->EnemyDeathBody) << "the chicken was killed";
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

// The rat by the coop dies after the chicken: the latest carcass is the rat's, but the pickup at
// the chicken takes the chicken off the ground, the one the kitten is then seen eating and carrying.
TEST_F(Level09, ThePickupHidesTheCarcassItLiesAroundWhateverDiedSince) {
    PlayToControls(9);
    ASSERT_TRUE(drive.Hunt("Levels/Level09/Chicken"));
    ObjectHandle chicken = gm->EnemyDeathBody;
    ASSERT_TRUE(chicken);
    ASSERT_TRUE(drive.Hunt("Levels/Level09/Rat"));
    ObjectHandle rat = gm->EnemyDeathBody;
    ASSERT_TRUE(rat);
    ASSERT_NE(rat.Get(), chicken.Get()) << "the rat left its own carcass";
    ASSERT_TRUE(chicken);

    auto* pickup = chicken->GetInChildren<DeatBodyPick>();
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(drive.Steer(chicken->transform.position(), [&] { return pickup->armed(); }, 20)) << "back to the chicken";
    EXPECT_EQ(gm->ActionButton->object().GetInChildren<Text>()->text, "Pick up");
    drive.TapButton("GameCanvas/ActionButton");
    EXPECT_FALSE(chicken->activeInHierarchy()) << "the chicken is off the ground";
    EXPECT_TRUE(rat->activeInHierarchy()) << "the rat lies where it fell";
    EXPECT_TRUE(shown("Kitten/Model/Head/Prey")) << "the chicken is in the kitten's mouth";
    auto* clips = drive.kitten()->Find("Model")->Get<ClipPlayer>();
    EXPECT_TRUE(clips->IsPlaying(gm->PlayerEatAnim.name)) << "the kitten is seen eating";
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

} // namespace
} // namespace pt::test
