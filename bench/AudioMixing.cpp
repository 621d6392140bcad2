// Mixing 32 voices for one frame (1/60 s at 48 kHz, stereo, as the device asks for it), in
// microseconds per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.hpp"

namespace {

using namespace pt;

constexpr int kRate = 48000;
constexpr int kFrames = kRate / 60;

void BM_Mix32Voices(benchmark::State& state) {
    std::vector<Sound> sounds(8);
    for (size_t k = 0; k < sounds.size(); ++k) {
        sounds[k].sampleRate = kRate;
        for (int i = 0; i < kRate * 2; ++i)
            sounds[k].samples.push_back(0.5f * std::sin(6.2831853f * (200.0f + 90.0f * static_cast<float>(k)) * static_cast<float>(i) / kRate));
    }
    Mixer mixer(kRate);
    for (int v = 0; v < 32; ++v) mixer.Start(sounds[static_cast<size_t>(v) % sounds.size()], 0.3f, true);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames, 2);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(mixer.voiceCount());
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
