// Frame cost of the runtime itself: many objects with a trivial per-frame component, and many
// pending delayed calls and waiting routines (about one in sixty of each comes due per frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {
namespace {

class Counter : public Component {
public:
    int frames = 0;
    void OnUpdate() override { ++frames; }
};

void BM_Frame_10000ObjectsWithOneComponent(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 10000; ++i) scene.CreateObject("o" + std::to_string(i))->Add<Counter>();
    scene.Step(1.0f / 60);  // starts every component
    for (auto _ : state) scene.Step(1.0f / 60);
    state.SetLabel("us per frame = Time column");
}
BENCHMARK(BM_Frame_10000ObjectsWithOneComponent)->Unit(benchmark::kMicrosecond);

class Ticker : public Component {
public:
    double every = 1;
    long ticks = 0;
    Routine Loop() {
        for (;;) {
            co_await Seconds(every);
            ++ticks;
        }
    }
    void Again() {
        ++ticks;
        Invoke(static_cast<float>(every), [this] { Again(); });
    }
};

void BM_Frame_1000DelayedCallsAnd1000Routines(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) {
        auto* t = scene.CreateObject("t" + std::to_string(i))->Add<Ticker>();
        t->every = 1.0 + i * 0.001;
        t->Start(t->Loop());
        t->Invoke(static_cast<float>(t->every), [t] { t->Again(); });
    }
    for (auto _ : state) scene.Step(1.0f / 60);
    state.counters["delayed"] = static_cast<double>(scene.PendingDelayedCalls());
    state.counters["routines"] = static_cast<double>(scene.RunningRoutines());
}
BENCHMARK(BM_Frame_1000DelayedCallsAnd1000Routines)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pt

namespace pt {
namespace {

// The same per-frame work written two ways, each in a world of its own with 1,000 objects of one
// component, both stepped in turn in one run:
// - routines: each component's routine steps its Work and waits the next frame (co_await
//   NextFrame()), so every frame the scene's frame-wait pass resumes 1,000 routines, each left in
//   its place in the wait list. The frames come from the world's frame pool, as every routine's
//   does (side by side, one cache line each). The components have no update of their own: they
//   leave the update list after their first frame.
// - hand-written: each component's OnUpdate steps its Work, so every frame the scene's update list
//   calls 1,000 updates.
// Neither world has a service, delayed calls or late updates; both pay the same fixed phases.
struct Work {
    long steps = 0;
    int phase = 0;
    void Step() {
        ++steps;
        phase = (phase + 1) % 3;
    }
};

class RoutineWorker : public Component {
public:
    Work work;
    Routine Loop() {
        for (;;) {
            work.Step();
            co_await NextFrame();
        }
    }
};

class HandWrittenWorker : public Component {
public:
    Work work;
    void OnUpdate() override { work.Step(); }
};

void BM_1000Routines_vs_HandWritten(benchmark::State& state) {
    Scene routines, hand;
    for (int i = 0; i < 1000; ++i) {
        auto* r = routines.CreateObject("r" + std::to_string(i))->Add<RoutineWorker>();
        r->Start(r->Loop());
        hand.CreateObject("h" + std::to_string(i))->Add<HandWrittenWorker>();
    }
    for (int i = 0; i < 10; ++i) {
        routines.Step(1.0f / 60);
        hand.Step(1.0f / 60);
    }
    using Clock = std::chrono::steady_clock;
    double routineSeconds = 0, handSeconds = 0;
    gAllocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        gCounting = true;
        routines.Step(1.0f / 60);
        gCounting = false;
        auto t1 = Clock::now();
        hand.Step(1.0f / 60);
        auto t2 = Clock::now();
        routineSeconds += std::chrono::duration<double>(t1 - t0).count();
        handSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["routines_us"] = routineSeconds / n * 1e6;
    state.counters["hand_us"] = handSeconds / n * 1e6;
    state.counters["ratio"] = routineSeconds / handSeconds;  // goal 1.1 or less
    state.counters["routine_allocs_per_frame"] = static_cast<double>(gAllocations) / n;  // goal 0
}
BENCHMARK(BM_1000Routines_vs_HandWritten)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pt
