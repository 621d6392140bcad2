// Each of the 14 levels played headless with no input: after 10 s of game time to let the
// opening settle, 600 steady frames are timed one by one. Per level:
//   median_us        the median frame
//   allocs_per_frame heap allocations per frame (counted by this file's operator new); goal 0
//   realtime_x       game time over the wall time of the timed frames; goal 500 or more
// BM_LevelFrames_AllLevels then gives the 14 together (goal 1000 or more) and the slowest.
// BM_StartToFirstFrame times a fresh world to its first frame of "MainScene" (goal 30 ms or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include "LevelWorld.hpp"

namespace {
// Counting is switched on only around the timed frames.
thread_local bool gCounting = false;
thread_local long gAllocations = 0;
}

void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace pt::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSettleFrames = 600, kTimedFrames = 600;

struct LevelResult {
    double wallSeconds = 0;
    double gameSeconds = 0;
};
LevelResult gResults[kLevels];

void BM_LevelFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    LevelWorld w;
    std::string error;
    if (!w.Open(level, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kSettleFrames; ++i) w.scene->Step(kFrame);
    std::vector<double> frames;
    frames.reserve(kTimedFrames);
    long allocations = 0;
    for (auto _ : state) {
        gAllocations = 0;
        gCounting = true;
        auto t0 = Clock::now();
        w.scene->Step(kFrame);
        auto t1 = Clock::now();
        gCounting = false;
        allocations += gAllocations;
        frames.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    Spread s(frames);
    const double n = static_cast<double>(frames.size());
    gResults[level].wallSeconds += s.mean * n;
    gResults[level].gameSeconds += kFrame * n;
    state.counters["median_us"] = s.median * 1e6;
    state.counters["p99_us"] = s.p99 * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["realtime_x"] = kFrame / s.mean;
    state.counters["objects"] = static_cast<double>(w.scene->ObjectCount());
    if (std::string e = FirstError(w.scene->log()); !e.empty()) state.SkipWithError(("the level logged an error: " + e).c_str());
}
BENCHMARK(BM_LevelFrames)->DenseRange(0, kLevels - 1)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

void BM_LevelFrames_AllLevels(benchmark::State& state) {
    for (auto _ : state) {
    }
    double wall = 0, game = 0, slowest = 1e30;
    int slowestLevel = -1;
    for (int i = 0; i < kLevels; ++i) {
        if (gResults[i].wallSeconds <= 0) continue;
        wall += gResults[i].wallSeconds;
        game += gResults[i].gameSeconds;
        double x = gResults[i].gameSeconds / gResults[i].wallSeconds;
        if (x < slowest) {
            slowest = x;
            slowestLevel = i;
        }
    }
    if (wall <= 0) {
        state.SkipWithError("no level was timed");
        return;
    }
    state.counters["together_realtime_x"] = game / wall;
    state.counters["slowest_realtime_x"] = slowest;
    state.counters["slowest_level"] = slowestLevel;
}
BENCHMARK(BM_LevelFrames_AllLevels)->Iterations(1);

// A fresh world: reading and building "MainScene" and its first frame.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        LevelWorld w;
        std::string error;
        if (!w.Open(0, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        w.scene->Step(kFrame);
        state.PauseTiming();
        w.scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace pt::bench
