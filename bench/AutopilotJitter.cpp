// The autopilot from the start of each level, as shipped and from 20 starts shifted by a seeded
// jitter of the spawn point (the kitten set down up to 0.75 m off it, seeds 1 to 20). A run is
// won when the level reaches the selector stored as won at its first try, within 150 s of game
// time (a 90 s countdown and the opening fit), with nothing logged as an error. Per level:
//   game_s    game time from the level's start to the selector, unshifted (0 when lost)
//   wins      shifted starts won, of 20 (goal 19 or more)
//   mean_s    mean game time of the shifted wins
//   worst_s   the longest of them
//   first_lost the seed of the first shifted start lost (0 for none)
// BM_AutopilotWholeGame plays from "MainMenu" with a fresh store through the shop, the selector
// and every level to the end of level 13 and back to the main menu:
//   game_s     game time of the whole road
//   realtime_x game time over wall time (headless runs at full speed; a release build is the
//              figure that counts)
//   coins      the balance at the end (14 wins less the look bought)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "LevelWorld.hpp"
#include "engine/runtime/Object.hpp"
#include "game/level/GameManager.hpp"

namespace {

using pt::bench::kFrame;

constexpr double kLimit = 150;
constexpr int kStarts = 20;

// Plays one level with the autopilot; the game time to the selector, or a negative number when
// the level was not won.
double PlayLevel(int level, unsigned seed) {
    pt::bench::LevelWorld world;
    std::string error;
    if (!world.Open(level, error, /*autoplay=*/true)) return -1;
    pt::Scene& scene = *world.scene;
    scene.Step(kFrame);
    if (!pt::GameManager::Instance) return -1;
    if (seed != 0) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> offset(-0.75f, 0.75f);
        pt::Object& kitten = *pt::GameManager::Instance->Player;
        kitten.transform.SetPosition(kitten.transform.position() + pt::Vec3{offset(rng), 0, offset(rng)});
    }
    const double start = scene.time().time;
    // A try that fails is lost, though the autopilot would restart the level and try again.
    auto failed = [] { return pt::GameManager::Instance && pt::GameManager::Instance->outcome() == pt::GameManager::Outcome::Failed; };
    while (scene.name() == "MainScene" && scene.time().time - start < kLimit && !failed()) scene.Step(kFrame);
    const bool won = scene.name() == "LevelSelector" && scene.store().Get("Level").value_or(0) == level + 1 &&
                     pt::bench::FirstError(scene.log()).empty();
    return won ? scene.time().time - start : -1;
}

void BM_AutopilotJitter(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double plain = PlayLevel(level, 0);
        int wins = 0, firstLost = 0;
        double sum = 0, worst = 0;
        for (unsigned seed = 1; seed <= kStarts; ++seed) {
            const double took = PlayLevel(level, seed);
            if (took < 0) {
                if (firstLost == 0) firstLost = static_cast<int>(seed);
                continue;
            }
            ++wins;
            sum += took;
            worst = std::max(worst, took);
        }
        state.counters["game_s"] = std::max(plain, 0.0);
        state.counters["wins"] = wins;
        state.counters["mean_s"] = wins ? sum / wins : 0;
        state.counters["worst_s"] = worst;
        state.counters["first_lost"] = firstLost;
    }
}
BENCHMARK(BM_AutopilotJitter)->DenseRange(0, pt::bench::kLevels - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AutopilotWholeGame(benchmark::State& state) {
    for (auto _ : state) {
        pt::bench::LevelWorld world;
        std::string error;
        if (!world.Open(-1, error, /*autoplay=*/true, "MainMenu")) {
            state.SkipWithError(error.c_str());
            return;
        }
        pt::Scene& scene = *world.scene;
        pt::Autopilot* pilot = scene.FindAll<pt::Autopilot>().front();
        const auto began = std::chrono::steady_clock::now();
        while (!pilot->finished() && scene.time().time < 1800) scene.Step(kFrame);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (!pilot->finished() || !pt::bench::FirstError(scene.log()).empty()) {
            state.SkipWithError("the autopilot did not play the game to its end cleanly");
            return;
        }
        state.counters["game_s"] = scene.time().time;
        state.counters["realtime_x"] = scene.time().time / wall;
        state.counters["coins"] = scene.store().Get("TotalMoney").value_or(0);
    }
}
BENCHMARK(BM_AutopilotWholeGame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
