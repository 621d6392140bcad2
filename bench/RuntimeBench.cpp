// Frame cost of the runtime itself: many objects with a trivial per-frame component, and many
// pending delayed calls and waiting routines (about one in sixty of each comes due per frame).
#include <benchmark/benchmark.h>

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
