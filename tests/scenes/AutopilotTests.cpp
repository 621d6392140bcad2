// The autopilot on the real scenes: it wins a level from the level scene alone, reading what the
// level asks from the live scene and playing through the input service; the success sequence runs
// once, the level is stored as won, 200 coins come once, and the next button leads to the
// selector. Nothing is logged above a note on the way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Scene.hpp"
#include "game/autopilot/Autopilot.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManager.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void ExpectNoErrorLogged(World& w) {
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

// A level and the game time the autopilot may take for it, from level start to the selector.
struct LevelBudget {
    int id;
    double seconds;
};
void PrintTo(const LevelBudget& l, std::ostream* os) { *os << "level " << l.id << " in " << l.seconds << " s"; }

class AutopilotWins : public ::testing::TestWithParam<LevelBudget> {};

TEST_P(AutopilotWins, TheLevelFromItsStartToTheSelector) {
    const LevelBudget level = GetParam();
    World w;
    ProgressStore store(w->store());
    store.WriteInt(StoreKeys::Level, level.id);
    store.WriteInt(StoreKeys::SavedLevel, level.id);
    Autopilot& pilot = Autopilot::Install(w.scene());
    w.Load("MainScene");
    w.Frames(1);
    ASSERT_NE(GameManager::Instance, nullptr);
    ASSERT_EQ(GameManager::Instance->ID, level.id);
    const std::string success = GameManager::Instance->SuccessSound.name;
    const double start = w->time().time;

    while (w->name() == "MainScene" && w->time().time - start < level.seconds) w.Frames(1);
    const double took = w->time().time - start;
    RecordProperty("game_seconds", std::to_string(took));
    ASSERT_EQ(w->name(), "LevelSelector") << "level " << level.id << " still playing after " << took << " s";
    EXPECT_TRUE(pilot.active());
    EXPECT_EQ(w->audio().PlaysOf(success).size(), 1u) << "the success sequence ran once";
    EXPECT_EQ(store.ReadInt(StoreKeys::Level), level.id + 1);
    EXPECT_EQ(store.ReadInt(StoreKeys::SavedLevel), level.id + 1);
    EXPECT_EQ(store.ReadInt(StoreKeys::TotalMoney), 200);
    ExpectNoErrorLogged(w);
}

// Game time allowed: what the autopilot took when these were written, with half as much again.
INSTANTIATE_TEST_SUITE_P(Levels, AutopilotWins,
                         ::testing::Values(LevelBudget{0, 60}, LevelBudget{1, 50}, LevelBudget{2, 45},
                                           LevelBudget{3, 60}, LevelBudget{5, 40}, LevelBudget{6, 45}, LevelBudget{7, 50}, LevelBudget{8, 55}, LevelBudget{9, 30},
                                           LevelBudget{10, 30}, LevelBudget{11, 40}, LevelBudget{12, 25}, LevelBudget{13, 40}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.id); });

} // namespace
} // namespace pt::test
