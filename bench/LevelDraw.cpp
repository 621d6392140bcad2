// The 14 levels drawn at 1280×720 offscreen on Mesa's software GL with one rasteriser thread
// (LP_NUM_THREADS=1 unless set otherwise: the stand-in for a small phone's GPU, and steady on a
// shared machine). After 4 s of game time, 240 frames are timed one by one, each the scene's
// whole step and its drawing, waited for. Per level:
//   median_ms, p99_ms      the frame; goal 16 ms or less for both
//   median_passes          the median frame as a number of full-screen passes of the lit shader
//                          with the fog worked out per pixel (the costliest way a plain pixel is
//                          drawn, kept so that builds which draw in cheaper ways compare), one
//                          timed after each frame (the yardstick_ms counter is their median), so
//                          the figure compares across machines and loads
//   allocs_per_frame       heap allocations of the game's code per drawn frame; goal 0 (with
//                          PT_ALLOC_TRACE=N, the call stacks of the first N timed frames'
//                          go to stderr)
//   allocating_frames      of the timed frames, those that allocated at all: a steady frame
//                          allocates nothing, one where a dialog first opens lays its texts out
//   draw calls and triangles come from the renderer's stats.
// With PT_FRAME_LOG set, each timed frame goes to stderr as one line: its time, the yardstick
// pass timed after it, draws, triangles, allocations and GPU uploads, to find what a slow frame
// did (a yardstick as slow as the frame says the machine was busy, not the frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "AllocationCounter.hpp"
#include "LevelWorld.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"

namespace pt::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSettleFrames = 240, kTimedFrames = 240;
const bool kOneRasteriserThread = setenv("LP_NUM_THREADS", "1", 0) == 0;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// One full-screen lit pass, waited for.
double Yardstick(Renderer& r) {
    auto t0 = Clock::now();
    r.DrawFullScreenLitPass();
    r.WaitForGpu();
    return Seconds(t0, Clock::now());
}

void BM_LevelDraw_1280x720(benchmark::State& state) {
    (void)kOneRasteriserThread;
    const int level = static_cast<int>(state.range(0));
    std::string error;
    auto surface = RenderSurface::OpenOffscreen(1280, 720, error);
    if (!surface) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    LevelWorld w;
    if (!w.Open(level, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Renderer& r = w.scene->renderer();
    r.SetScreenSize(1280, 720);
    if (!r.StartDrawing(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The level's first seconds (its opening) are not timed in the figures, but their slowest
    // frame is given: what a level makes at first sight costs a frame there.
    const bool frameLog = std::getenv("PT_FRAME_LOG") != nullptr;
    double openingWorst = 0;
    int openingUploads = 0;
    for (int i = 0; i < kSettleFrames; ++i) {
        auto t0 = Clock::now();
        w.scene->Step(kFrame);
        r.WaitForGpu();
        const double ms = Seconds(t0, Clock::now()) * 1e3;
        openingWorst = std::max(openingWorst, ms);
        openingUploads += r.stats().uploads;
        if (frameLog)
            std::fprintf(stderr, "level %d opening %d ms %.2f draws %d triangles %d uploads %d\n", level, i, ms, r.stats().drawCalls,
                         r.stats().triangles, r.stats().uploads);
    }
    // Traced: the first N timed frames, each headed by its number.
    const char* trace = std::getenv("PT_ALLOC_TRACE");
    const size_t traced = trace ? static_cast<size_t>(std::max(1, std::atoi(trace))) : 0;
    r.WaitForGpu();
    std::vector<double> frames, passes;
    frames.reserve(kTimedFrames);
    passes.reserve(kTimedFrames);
    long allocations = 0, allocating = 0;
    for (auto _ : state) {
        gAllocations = 0;
        if (frames.size() < traced) std::fprintf(stderr, "== level %d frame %zu\n", level, frames.size());
        gTracing = frames.size() < traced;
        gCounting = true;
        auto t0 = Clock::now();
        w.scene->Step(kFrame);
        r.WaitForGpu();
        const auto t1 = Clock::now();
        gCounting = false;
        gTracing = false;
        allocations += gAllocations;
        allocating += gAllocations > 0;
        frames.push_back(Seconds(t0, t1));
        state.PauseTiming();
        passes.push_back(Yardstick(r));
        if (frameLog) {
            const RenderStats& st = r.stats();
            std::fprintf(stderr, "level %d frame %zu ms %.2f yardstick %.2f draws %d triangles %d allocs %ld uploads %d\n", level,
                         frames.size() - 1, frames.back() * 1e3, passes.back() * 1e3, st.drawCalls, st.triangles, gAllocations,
                         st.uploads);
        }
        state.ResumeTiming();
    }
    Spread s(frames);
    const double yardstick = Spread(passes).median;
    state.counters["median_ms"] = s.median * 1e3;
    state.counters["p99_ms"] = s.p99 * 1e3;
    state.counters["yardstick_ms"] = yardstick * 1e3;
    state.counters["median_passes"] = s.median / yardstick;
    state.counters["p99_passes"] = s.p99 / yardstick;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames.size());
    state.counters["allocating_frames"] = static_cast<double>(allocating);
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["meshes"] = r.stats().meshesDrawn;
    state.counters["triangles"] = r.stats().triangles;
    state.counters["opening_worst_ms"] = openingWorst;
    state.counters["opening_uploads"] = openingUploads;
    if (std::string e = FirstError(w.scene->log()); !e.empty()) state.SkipWithError(("the level logged an error: " + e).c_str());
    w.scene.reset();
}
BENCHMARK(BM_LevelDraw_1280x720)->DenseRange(0, kLevels - 1)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace pt::bench
