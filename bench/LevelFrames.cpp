// Each of the 14 levels played headless with no input: after 10 s of game time to let the
// opening settle, 600 steady frames are timed one by one. Per level:
//   median_us        the median frame
//   allocs_per_frame heap allocations per frame (counted by this file's operator new); goal 0
//   realtime_x       a frame's game time over the median frame; goal 500 or more
//   cpu_realtime_x   the same over the median of the thread's CPU time per frame, which a busy
//                    machine disturbs less than the wall clock
// BM_LevelFrames_AllLevels then gives the 14 together (goal 1000 or more) and the slowest.
// (The start to the first frame is timed on the built game by StartUp.)
// With PT_ALLOC_TRACE=N, the call stack of each allocation in N steady frames of each level is
// written to stderr (addresses; `tools/alloc-stacks.py build/release/bench/LevelFrames FILE` names them).
// With PT_PROFILE_FRAMES=N, N more untimed steady frames run first, so a profiler
// (`perf record -g`) sees mostly the frame rather than the load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "AllocationCounter.hpp"
#include "LevelWorld.hpp"
#include "engine/physics/Physics.hpp"

namespace pt::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSettleFrames = 600, kTimedFrames = 600;

struct LevelResult {
    double wallSeconds = 0;  // timed frames at the median frame's length
    double gameSeconds = 0;
};
LevelResult gResults[kLevels];

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LevelFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    LevelWorld w;
    std::string error;
    if (!w.Open(level, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kSettleFrames; ++i) w.scene->Step(kFrame);
    if (const char* profile = std::getenv("PT_PROFILE_FRAMES"))
        for (int i = 0, n = std::atoi(profile); i < n; ++i) w.scene->Step(kFrame);
    if (const char* trace = std::getenv("PT_ALLOC_TRACE")) {
        const int n = std::max(1, std::atoi(trace));
        std::fprintf(stderr, "== level %d: allocations of %d frames\n", level, n);
        gTracing = true;
        for (int i = 0; i < n; ++i) w.scene->Step(kFrame);
        gTracing = false;
    }
    std::vector<double> frames, cpu;
    frames.reserve(kTimedFrames);
    cpu.reserve(kTimedFrames);
    long allocations = 0;
    for (auto _ : state) {
        gAllocations = 0;
        gCounting = true;
        const double c0 = ThreadCpuSeconds();
        auto t0 = Clock::now();
        w.scene->Step(kFrame);
        auto t1 = Clock::now();
        const double c1 = ThreadCpuSeconds();
        gCounting = false;
        allocations += gAllocations;
        frames.push_back(std::chrono::duration<double>(t1 - t0).count());
        cpu.push_back(c1 - c0);
    }
    Spread s(frames), c(cpu);
    const double n = static_cast<double>(frames.size());
    gResults[level].wallSeconds += s.median * n;
    gResults[level].gameSeconds += kFrame * n;
    state.counters["median_us"] = s.median * 1e6;
    state.counters["p99_us"] = s.p99 * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["realtime_x"] = kFrame / s.median;
    state.counters["cpu_realtime_x"] = kFrame / c.median;
    state.counters["objects"] = static_cast<double>(w.scene->ObjectCount());
    // What the frame walks: components updated and late-updated, colliders and awake bodies.
    state.counters["updating"] = static_cast<double>(w.scene->Updating());
    state.counters["late_updating"] = static_cast<double>(w.scene->LateUpdating());
    state.counters["colliders"] = static_cast<double>(w.scene->physics().CollidersInWorld());
    state.counters["awake_bodies"] = static_cast<double>(w.scene->physics().BodiesAwake());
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

} // namespace
} // namespace pt::bench
