// Level 13 played on the real level scene: the kitten bites down two chickens and the rat with
// "Fire1". The panel's goal is a fixed 3 and every kill counts on it; only the third completes
// the level.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Log.hpp"
#include "game/objectives/QuestGame.hpp"
#include "tests/scenes/KittenDriver.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

class Level13 : public MainSceneTest {
protected:
    KittenDriver drive{w};
};

TEST_F(Level13, TwoChickensAndARatBittenToDeathWinTheLevel) {
    PlayToControls(13);
    EXPECT_EQ(gm->InfoText->text, "Hunt 2 chicken and a rat to complete this level.");
    EXPECT_TRUE(shown(gm->CfppButtons[1]));
    auto* quest = gm->object().Get<QuestGame>();
    EXPECT_EQ(quest->RplTxt.TotalText[2]->text, "3");
    EXPECT_EQ(quest->value, 3);

    int kills = 0;
    for (const char* prey : {"Levels/Level13/Chicken1", "Levels/Level13/Chicken2", "Levels/Level13/Rat"}) {
        SCOPED_TRACE(prey);
        EXPECT_EQ(Plays("chime"), 0) << "the level waits for all three";
        ASSERT_TRUE(drive.Hunt(prey, 40));
        ++kills;
        EXPECT_EQ(quest->RplTxt.CountText[2]->text, std::to_string(kills));
    }
    EXPECT_EQ(Plays("chime"), 1);
    ASSERT_TRUE(drive.StepUntil([&] { return shown(gm->SuccessBox); }, 3.1));
    w.Seconds(1.1);
    EXPECT_EQ(store().ReadInt("Level"), 14);
    EXPECT_EQ(store().ReadInt("TotalMoney"), 200);
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

} // namespace
} // namespace pt::test
