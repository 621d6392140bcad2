// The progress store: what saves cost a frame, and the store's own latencies.
//
// BM_SaveFrames plays level 0 headless with its store on disk and times every frame three ways in
// one run, the runs taking their frames in turn: without saves, with a burst of 5 keys every 60th
// frame, and with one write every frame.
// Each saving run is done as the store works now (values in memory at once, the frame's values
// handed to the writer thread when the frame ends) and as it used to (a synced commit per key
// inside the frame, kept here as WaitUntilSaved after each Set). The counters give each run's
// median and p99 frame and the p99 as a ratio of the run without saves; the goal is <= 1.05.
// A frame of level 0 is some 30 us, so the p99 is taken over 6000 frames to keep it steady.
#include "engine/content/ContentLibrary.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/store/IntStore.hpp"
#include "game/GameComponents.hpp"
#include "support/TempFolder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kKeys[] = {"TotalMoney", "SavedLevel", "Level", "Tutorial", "SelectedObject[0]",
                             "SelectedObject[1]", "SelectedObject[2]", "StartScene"};

enum class Saves { None, BurstEvery60Frames, EveryFrame };
enum class Commit { AtFrameEnd, PerKeyInTheFrame };

struct Timing {
    double median = 0;
    double p99 = 0;
};

// One level run: level 0 headless with its store in its own folder, past its first two seconds.
class LevelRun {
public:
    LevelRun(Saves saves, Commit commit) : saves_(saves), commit_(commit) {
        pt::RegisterGameComponents();
        pt::SceneOptions o;
        o.headless = true;
        o.contentFolder = pt::ContentLibrary::DefaultFolder();
        scene_ = std::make_unique<pt::Scene>(o);
        scene_->SetStore(pt::IntStore::Open(data_.path(), scene_->log()));
        scene_->SetSource(std::make_unique<pt::ContentLibrary>(o.contentFolder));
        scene_->store().Set("Level", 0);
        scene_->LoadNow("MainScene");
        for (int i = 0; i < 120; ++i) scene_->Step(1.0f / 60);
        scene_->store().WaitUntilSaved();
    }

    // Plays frame f with its saves and keeps its time.
    void Frame(int f) {
        pt::IntStore& store = scene_->store();
        auto set = [&](const std::string& key) {
            store.Set(key, ++value_);
            if (commit_ == Commit::PerKeyInTheFrame) store.WaitUntilSaved();
        };
        const auto start = std::chrono::steady_clock::now();
        if (saves_ == Saves::BurstEvery60Frames && f % 60 == 0)
            for (int k = 0; k < 5; ++k) set(kKeys[k]);
        if (saves_ == Saves::EveryFrame) set(kKeys[static_cast<size_t>(f) % std::size(kKeys)]);
        scene_->Step(1.0f / 60);
        ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    Timing Result() {
        std::sort(ms_.begin(), ms_.end());
        return {ms_[ms_.size() / 2], ms_[ms_.size() * 99 / 100]};
    }

private:
    pt::test::TempFolder data_{"pawtrail-bench"};
    std::unique_ptr<pt::Scene> scene_;
    Saves saves_;
    Commit commit_;
    int32_t value_ = 0;
    std::vector<double> ms_;
};

// The five runs take their frames in turn, so a busy moment of the machine falls on all alike.
void BM_SaveFrames(benchmark::State& state) {
    constexpr int kFrames = 6000;
    struct Run {
        const char* name;
        Saves saves;
        Commit commit;
    };
    const Run runs[] = {{"no_saves", Saves::None, Commit::AtFrameEnd},
                        {"burst", Saves::BurstEvery60Frames, Commit::AtFrameEnd},
                        {"burst_synced_per_key", Saves::BurstEvery60Frames, Commit::PerKeyInTheFrame},
                        {"every_frame", Saves::EveryFrame, Commit::AtFrameEnd},
                        {"every_frame_synced_per_key", Saves::EveryFrame, Commit::PerKeyInTheFrame}};
    for (auto _ : state) {
        std::vector<std::unique_ptr<LevelRun>> levels;
        for (const Run& r : runs) levels.push_back(std::make_unique<LevelRun>(r.saves, r.commit));
        // The order turns with every frame: a run that waits for its disk inside its frames
        // would otherwise always come just before the same run, whose frame would start on a
        // processor that has just been idle.
        for (int f = 0; f < kFrames; ++f)
            for (size_t i = 0; i < levels.size(); ++i) levels[(i + static_cast<size_t>(f)) % levels.size()]->Frame(f);
        const Timing none = levels[0]->Result();
        state.counters["no_saves_median_ms"] = none.median;
        state.counters["no_saves_p99_ms"] = none.p99;
        for (size_t i = 1; i < std::size(runs); ++i) {
            const Timing t = levels[i]->Result();
            state.counters[std::string(runs[i].name) + "_p99_ms"] = t.p99;
            state.counters[std::string(runs[i].name) + "_p99_ratio"] = t.p99 / none.p99;
        }
    }
}
BENCHMARK(BM_SaveFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StoreSetAndEndFrame(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    auto store = pt::IntStore::Open(folder.path(), log);
    int32_t value = 0;
    for (auto _ : state) {
        const bool saved = store->Set(kKeys[value % std::size(kKeys)], value);
        store->EndFrame();
        benchmark::DoNotOptimize(saved);
        ++value;
    }
    store->WaitUntilSaved();
}
BENCHMARK(BM_StoreSetAndEndFrame)->Unit(benchmark::kMicrosecond);

void BM_StoreSetSynced(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    auto store = pt::IntStore::Open(folder.path(), log);
    int32_t value = 0;
    for (auto _ : state) {
        store->Set(kKeys[value % std::size(kKeys)], value);
        benchmark::DoNotOptimize(store->WaitUntilSaved());
        ++value;
    }
}
BENCHMARK(BM_StoreSetSynced)->Unit(benchmark::kMicrosecond);

void BM_StoreGet(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    auto store = pt::IntStore::Open(folder.path(), log);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKeys)); ++i) store->Set(kKeys[i], i);
    size_t i = 0;
    for (auto _ : state) {
        auto found = store->Get(kKeys[i++ % std::size(kKeys)]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StoreGet)->Unit(benchmark::kNanosecond);

void BM_StoreOpen(benchmark::State& state) {
    pt::test::TempFolder folder("pawtrail-bench");
    pt::Log log;
    {
        auto store = pt::IntStore::Open(folder.path(), log);
        for (int i = 0; i < state.range(0); ++i) store->Set("Item_" + std::to_string(i), i);
    }
    for (auto _ : state) {
        auto store = pt::IntStore::Open(folder.path(), log);
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_StoreOpen)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
