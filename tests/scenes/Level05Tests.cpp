// Level 5 played on the real level scene: the briefing brings the bite button, the kitten walks
// into the barnyard, the two rats come for it, and it bites both to death with "Fire1"; the second
// kill completes the level, with the coins and the next level stored.
#include <gtest/gtest.h>

#include "engine/runtime/Log.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "tests/scenes/KittenDriver.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

class Level05 : public MainSceneTest {
protected:
    KittenDriver drive{w};
};

TEST_F(Level05, TheKittenBitesBothRatsToDeathAndWinsTheLevel) {
    PlayToControls(5);
    EXPECT_EQ(gm->InfoText->text, "Kill two enemies rat and complete the level.");
    EXPECT_TRUE(shown(gm->CfppButtons[1])) << "the bite button comes after the briefing";
    auto* quest = gm->object().Get<QuestGame>();
    EXPECT_EQ(quest->value, 2);
    EXPECT_EQ(quest->RplTxt.TotalText[2]->text, "2");

    ASSERT_TRUE(drive.Hunt("Levels/Level05/Rat1"));
    EXPECT_EQ(quest->RplTxt.CountText[2]->text, "1");
    EXPECT_EQ(Plays("chime"), 0) << "one rat is not the level";
    EXPECT_TRUE(w.log().Has("Task Remanings"));

    ASSERT_TRUE(drive.Hunt("Levels/Level05/Rat2"));
    EXPECT_EQ(quest->RplTxt.CountText[2]->text, "2");
    EXPECT_EQ(Plays("chime"), 1) << "the second kill runs the success sequence";
    EXPECT_GE(drive.bites, 6) << "a rat takes three bites of 40";
    ASSERT_TRUE(gm->EnemyDeathBody);
    EXPECT_EQ(gm->EnemyDeathBody->name, "CarcassRat") << "the last rat left its carcass";

    ASSERT_TRUE(drive.StepUntil([&] { return shown(gm->SuccessBox); }, 3.1));
    EXPECT_EQ(store().ReadInt("TotalMoney"), 200);
    w.Seconds(1.1);
    EXPECT_EQ(store().ReadInt("Level"), 6);
    EXPECT_EQ(store().ReadInt("SavedLevel"), 6);
    EXPECT_FALSE(shown(gm->FailedBox));
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

// The rats come and bite; with the pause dialog up they stand where they are and bite no more,
// and once resumed the fight goes on.
TEST_F(Level05, PausedTheRatsNeitherMoveNorBite) {
    PlayToControls(5);
    auto& health = *gm->Player->Get<PlayerHealthBehaviour>();
    Object& rat = find("Levels/Level05/Rat1");
    ASSERT_TRUE(drive.Steer(rat.transform.position(), [&] { return health.health < health.MaxHealth; }, 20))
        << "a rat bites the kitten";
    Click("ControlsCanvas/PauseButton");
    const float hurt = health.health;
    const Vec3 ratAt = rat.transform.position();
    w.Seconds(20);
    EXPECT_EQ(health.health, hurt);
    EXPECT_EQ(rat.transform.position(), ratAt);
    Click("GameCanvas/PauseBox/Resume");
    EXPECT_TRUE(drive.StepUntil([&] { return health.health < hurt; }, 5)) << "the fight goes on";
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

} // namespace
} // namespace pt::test
