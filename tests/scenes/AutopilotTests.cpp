// The autopilot on the real scenes: it wins a level from the level scene alone, reading what the
// level asks from the live scene and playing through the input service; the success sequence runs
// once, the level is stored as won, 200 coins come once, and the next button leads to the
// selector. A finished task is reported once, and what the objective panel shows at the win it
// still shows when the level is left, however often the kitten bumps a target meanwhile. Nothing
// is logged above a note on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <vector>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/store/IntStore.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Text.hpp"
#include "game/autopilot/Autopilot.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/DetectPlayer.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/autopilot/Steering.hpp"
#include "support/TempFolder.hpp"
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

// Level `id` started under the autopilot and one frame run, so the level controller is up.
Autopilot& StartOnAutopilot(World& w, int id) {
    ProgressStore store(w->store());
    store.WriteInt(StoreKeys::Level, id);
    store.WriteInt(StoreKeys::SavedLevel, id);
    Autopilot& pilot = Autopilot::Install(w.scene());
    w.Load("MainScene");
    w.Frames(1);
    return pilot;
}

class AutopilotWins : public ::testing::TestWithParam<LevelBudget> {};

TEST_P(AutopilotWins, TheLevelFromItsStartToTheSelector) {
    const LevelBudget level = GetParam();
    World w;
    ProgressStore store(w->store());
    Autopilot& pilot = StartOnAutopilot(w, level.id);
    ASSERT_NE(GameManager::Instance, nullptr);
    ASSERT_EQ(GameManager::Instance->ID, level.id);
    const std::string success = GameManager::Instance->SuccessSound.name;
    const double start = w->time().time;
    auto panelCounts = [] {
        std::vector<std::string> counts;
        for (const Ref<Text>& t : GameManager::Instance->object().Get<QuestGame>()->RplTxt.CountText) counts.push_back(t->text);
        return counts;
    };
    std::vector<std::string> countsAtWin, countsAtEnd;

    while (w->name() == "MainScene" && w->time().time - start < level.seconds) {
        w.Frames(1);
        if (w->name() != "MainScene" || !GameManager::Instance) continue;
        countsAtEnd = panelCounts();
        if (countsAtWin.empty() && GameManager::Instance->Over()) countsAtWin = countsAtEnd;
    }
    const double took = w->time().time - start;
    RecordProperty("game_seconds", std::to_string(took));
    ASSERT_EQ(w->name(), "LevelSelector") << "level " << level.id << " still playing after " << took << " s";
    EXPECT_TRUE(pilot.active());
    EXPECT_EQ(w->audio().PlaysOf(success).size(), 1u) << "the success sequence ran once";
    EXPECT_EQ(store.ReadInt(StoreKeys::Level), level.id + 1);
    EXPECT_EQ(store.ReadInt(StoreKeys::SavedLevel), level.id + 1);
    EXPECT_EQ(store.ReadInt(StoreKeys::TotalMoney), 200);
    const auto& log = w.log().Entries();
    EXPECT_LE(std::count_if(log.begin(), log.end(), [](const LogEntry& e) { return e.text == "Task Completed"; }), 1)
        << "the task is reported once";
    EXPECT_EQ(countsAtEnd, countsAtWin) << "the objective panel after the win";
    ExpectNoErrorLogged(w);
}

// Game time allowed: what the autopilot took when these were written, with half as much again.
INSTANTIATE_TEST_SUITE_P(Levels, AutopilotWins,
                         ::testing::Values(LevelBudget{0, 60}, LevelBudget{1, 50}, LevelBudget{2, 45},
                                           LevelBudget{3, 60}, LevelBudget{4, 112}, LevelBudget{5, 40}, LevelBudget{6, 45}, LevelBudget{7, 50}, LevelBudget{8, 55}, LevelBudget{9, 30},
                                           LevelBudget{10, 30}, LevelBudget{11, 40}, LevelBudget{12, 25}, LevelBudget{13, 40}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.id); });

// Level 4's chase wherever it finds the kitten: set down there as the watcher sets off, the
// autopilot reads him and his sight from the scene, runs its loop of the yard away from him
// without turning about under his nose, and outlasts the countdown, never within a metre of the
// sight. The spots are the hard ones: in his path, boxed in behind a hedge or the car, behind the
// shed with him coming round it.
struct ChaseStart {
    const char* name;
    Vec3 spot;      // from the middle of the yard, or from the watcher with fromHim
    bool fromHim;   // then metres to his right (x) and ahead of him (z)
};
void PrintTo(const ChaseStart& c, std::ostream* os) { *os << c.name; }

class AutopilotOutrunsTheWatcher : public ::testing::TestWithParam<ChaseStart> {};

TEST_P(AutopilotOutrunsTheWatcher, FromWhereverTheChaseFindsTheKitten) {
    const ChaseStart start = GetParam();
    World w;
    ProgressStore store(w->store());
    StartOnAutopilot(w, 4);
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    while (!gm->TimeBool && w->time().time < 60) w.Frames(1);
    ASSERT_TRUE(gm->TimeBool) << "the autopilot ate the biscuit and the chase began";
    Object* sight = nullptr;
    for (DetectPlayer* d : w->FindAll<DetectPlayer>()) sight = &d->object();
    ASSERT_NE(sight, nullptr);
    const Transform& him = sight->parent()->transform;
    const Vec3 middle = gm->Levels[4]->transform.position();
    Object& kitten = *gm->Player;
    const Vec3 spot = start.fromHim ? him.position() + him.forward() * start.spot.z + him.right() * start.spot.x
                                    : middle + start.spot;
    kitten.transform.SetPosition({spot.x, kitten.transform.position().y, spot.z});

    float closest = 1e9f;
    const double began = w->time().time;
    while (w->name() == "MainScene" && gm->Over() == false && w->time().time - began < 60) {
        w.Frames(1);
        closest = std::min(closest, steering::FlatDistance(kitten.transform.position(), sight->transform.position()));
    }
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Won) << "caught after " << w->time().time - began << " s";
    EXPECT_EQ(w->audio().PlaysOf(gm->FailSound.name).size(), 0u);
    // The sight zone reaches 1.6 m from its middle on the ground; a metre to spare beyond that.
    EXPECT_GT(closest, 2.6f);
    while (w->name() == "MainScene" && w->time().time - began < 70) w.Frames(1);
    EXPECT_EQ(store.ReadInt(StoreKeys::Level), 5);
    ExpectNoErrorLogged(w);
}

INSTANTIATE_TEST_SUITE_P(Level4, AutopilotOutrunsTheWatcher,
                         ::testing::Values(ChaseStart{"InHisPath", {0, 0, 5}, true},
                                           ChaseStart{"BesideHim", {-4, 0, 0}, true},
                                           ChaseStart{"BehindTheShed", {0, 0, -3}, false},
                                           ChaseStart{"BehindTheSouthWestHedge", {-12, 0, -13.5f}, false},
                                           ChaseStart{"BetweenTheCarAndTheWall", {13, 0, -1}, false},
                                           ChaseStart{"ByTheBin", {-8, 0, 12}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The kitten set down up to 0.75 m off its spawn point, on the ground, by a seeded jitter.
void ShiftStart(Object& kitten, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> offset(-0.75f, 0.75f);
    kitten.transform.SetPosition(kitten.transform.position() + Vec3{offset(rng), 0, offset(rng)});
}

// Level 8 from the shifted start (seed 2) whose play once knocked three footballs into the goal
// mouth and then stood behind the net trying for them until the countdown ran out: the balls it
// cannot get at are left alone until a hit elsewhere, and the 150 points come at the first try.
TEST(AutopilotPoints, LeavesTargetsOutOfReachUntilAHitElsewhere) {
    World w;
    StartOnAutopilot(w, 8);
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    ShiftStart(*gm->Player, 2);
    while (w->name() == "MainScene" && !gm->Over() && w->time().time < 120) w.Frames(1);
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Won) << "after " << w->time().time << " s";
    ExpectNoErrorLogged(w);
}

// A small change of the start: the kitten set down up to 0.75 m off its spawn point, from 20
// seeds. The autopilot reads the level afresh and still wins it at the first try in 19 of 20 or
// better, within 150 s of game time (level 8's 90 s countdown and its opening fit) and with nothing
// on the log.
class AutopilotFromAShiftedStart : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotFromAShiftedStart, StillWinsNineteenOfTwenty) {
    const int id = GetParam();
    std::vector<int> lost;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        World w;
        ProgressStore store(w->store());
        StartOnAutopilot(w, id);
        ShiftStart(*GameManager::Instance->Player, seed);
        const std::string fail = GameManager::Instance->FailSound.name;
        const double start = w->time().time;
        while (w->name() == "MainScene" && w->time().time - start < 150) w.Frames(1);
        // Won at the first try: a restart after a failure would not count.
        bool quiet = w->audio().PlaysOf(fail).empty();
        for (const LogEntry& e : w.log().Entries()) quiet = quiet && e.level == LogLevel::Info;
        if (w->name() != "LevelSelector" || store.ReadInt(StoreKeys::Level) != id + 1 || !quiet) lost.push_back(static_cast<int>(seed));
    }
    EXPECT_LE(lost.size(), 1u) << "level " << id << " lost from " << lost.size() << " of 20 starts, the first from seed " << lost.front();
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotFromAShiftedStart, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The whole game from the main menu with a fresh store: Play, the shop (too poor to buy yet),
// the selector, then level after level through the loading screen, each won once and its next
// button back to the selector for the next open level. Once the coins reach the price of the look
// it saw, the autopilot goes by the main menu to the shop and buys it, once. After level 13 it
// goes back to the main menu and rests there.
TEST(AutopilotRoad, FromTheMainMenuToTheEndOfTheGame) {
    World w;
    Autopilot& pilot = Autopilot::Install(w.scene());
    w.Load("MainMenu");
    ProgressStore store(w->store());
    std::vector<std::string> visited{"MainMenu"};
    std::vector<int> coinsAtSelector;  // the balance at each arrival on the selector
    // Game time: the menus, 15 loading screens of 4.8 s and the levels' own times, with room.
    const double limit = 1500;
    while (!pilot.finished() && w->time().time < limit) {
        w.Frames(1);
        if (w->name() == visited.back()) continue;
        visited.push_back(w->name());
        if (w->name() == "LevelSelector") coinsAtSelector.push_back(store.ReadInt(StoreKeys::TotalMoney));
    }
    RecordProperty("game_seconds", std::to_string(w->time().time));
    ASSERT_TRUE(pilot.finished()) << "still playing after " << limit << " s, in " << w->name() << " with level "
                                  << store.ReadInt(StoreKeys::SavedLevel) << " open";
    EXPECT_TRUE(pilot.active());
    EXPECT_EQ(w->name(), "MainMenu");

    const int spent = 14 * 200 - store.ReadInt(StoreKeys::TotalMoney);
    EXPECT_GT(spent, 0) << "a look was bought";
    // The detour to the shop comes at the first arrival on the selector with coins enough; each
    // level adds 200 once, the shop takes the price once.
    std::vector<std::string> expected{"MainMenu", "Inapp", "LevelSelector"};
    std::vector<int> expectedCoins{0};
    bool shopped = false;
    for (int level = 0; level < 14; ++level) {
        for (const char* scene : {"Loading", "MainScene", "LevelSelector"}) expected.push_back(scene);
        expectedCoins.push_back(expectedCoins.back() + 200);
        if (!shopped && level < 13 && expectedCoins.back() >= spent) {
            shopped = true;
            expected.insert(expected.end(), {"MainMenu", "Inapp", "LevelSelector"});
            expectedCoins.push_back(expectedCoins.back() - spent);
        }
    }
    expected.push_back("MainMenu");
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(coinsAtSelector, expectedCoins);
    EXPECT_TRUE(shopped) << "the look was bought before the last level";
    EXPECT_EQ(store.ReadInt(StoreKeys::Level), 14);
    EXPECT_EQ(store.ReadInt(StoreKeys::SavedLevel), 14);
    EXPECT_EQ(store.ReadInt(StoreKeys::SelectedObject(0)), 1) << "the look bought is worn";
    ExpectNoErrorLogged(w);
}

// In the shop with coins enough, the autopilot buys the first look for sale, wears it and plays on.
TEST(AutopilotShop, BuysOneLookItCanAffordAndWearsIt) {
    World w;
    ProgressStore store(w->store());
    store.WriteInt(StoreKeys::TotalMoney, 1000);
    Autopilot::Install(w.scene());
    w.Load("Inapp");
    while (w->name() == "Inapp" && w->time().time < 20) w.Frames(1);
    EXPECT_EQ(w->name(), "LevelSelector") << "the shop's Play";
    const int spent = 1000 - store.ReadInt(StoreKeys::TotalMoney);
    EXPECT_GT(spent, 0) << "a look was bought";
    EXPECT_LT(spent, 1000) << "one look, not the lot";
    EXPECT_EQ(store.ReadInt(StoreKeys::SelectedObject(0)), 1) << "the look after the one worn at the start, put on";
    ExpectNoErrorLogged(w);
}

// An autoplayed level 5 recorded frame by frame replays, with no autopilot, to the same store.
TEST(AutopilotRecording, ALevelPlayedByTheAutopilotReplaysToTheSameStore) {
    TempFolder folder{"pawtrail-autoplay"};
    const std::string file = (folder.path() / "level5.txt").string();
    std::map<std::string, int32_t> played;
    long frames = 0;
    {
        World w;
        ProgressStore(w->store()).WriteInt(StoreKeys::Level, 5);
        ProgressStore(w->store()).WriteInt(StoreKeys::SavedLevel, 5);
        std::string error;
        ASSERT_TRUE(w->input().StartRecording(file, error)) << error;
        Autopilot::Install(w.scene());
        w.Load("MainScene");
        while (w->name() == "MainScene" && w->time().time < 40) w.Frames(1), ++frames;
        w->input().StopRecording();
        ASSERT_EQ(w->name(), "LevelSelector");
        for (auto& [k, v] : w->store().All()) played[k] = v;
        ExpectNoErrorLogged(w);
    }
    World w;
    ProgressStore(w->store()).WriteInt(StoreKeys::Level, 5);
    ProgressStore(w->store()).WriteInt(StoreKeys::SavedLevel, 5);
    std::string error;
    ASSERT_TRUE(w->input().StartReplay(file, error)) << error;
    w.Load("MainScene");
    w.Frames(static_cast<int>(frames));
    EXPECT_EQ(w->name(), "LevelSelector");
    std::map<std::string, int32_t> replayed;
    for (auto& [k, v] : w->store().All()) replayed[k] = v;
    EXPECT_EQ(replayed, played);
    EXPECT_EQ(replayed[std::string(StoreKeys::Level)], 6);
    ExpectNoErrorLogged(w);
}

// The first press a player makes, a finger or the mouse on the screen or a key, takes the game
// back: the autopilot lets go of the stick and chooses nothing more.
struct PlayerPress {
    const char* what;
    void (*press)(Input&);
};

class AutopilotHandsBack : public ::testing::TestWithParam<PlayerPress> {};

TEST_P(AutopilotHandsBack, OnThePlayersFirstPress) {
    World w;
    ProgressStore(w->store()).WriteInt(StoreKeys::Level, 1);
    Autopilot& pilot = Autopilot::Install(w.scene());
    w.Load("MainScene");
    while (w->input().GetAxis("Vertical") < 1 && w->time().time < 40) w.Frames(1);
    ASSERT_EQ(w->input().GetAxis("Vertical"), 1) << "the autopilot walks the kitten";
    GetParam().press(w->input());
    w.Frames(2);
    EXPECT_FALSE(pilot.active());
    EXPECT_EQ(w->input().GetAxis("Vertical"), 0) << "the stick is let go";
    EXPECT_EQ(w->input().GetAxis("Mouse X"), 0);
    const Vec3 at = GameManager::Instance->Player->transform.position();
    w.Seconds(3);
    EXPECT_LT(Distance(GameManager::Instance->Player->transform.position(), at), 0.5f) << "nobody walks it on";
}

INSTANTIATE_TEST_SUITE_P(
    Presses, AutopilotHandsBack,
    ::testing::Values(PlayerPress{"Finger", [](Input& in) { in.PointerDown(7, {900, 100}); }},
                      PlayerPress{"Mouse", [](Input& in) { in.PointerDown(Input::kMouseFinger, {900, 100}); }},
                      PlayerPress{"Key", [](Input& in) { in.FeedKey(InputSource::Device, Key::W, true); }}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace pt::test
