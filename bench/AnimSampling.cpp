// Sampling 200 animated models of 12 parts each: one frame of clip players (a looping walk of 12
// rotation tracks on layer 0, cross-faded now and then, and a one-shot on layer 1 over a quarter
// of them), in microseconds per frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Scene.hpp"
#include "support/TempFolder.hpp"

namespace {

using namespace pt;

constexpr int kModels = 200;
constexpr int kParts = 12;

std::string Tracks(float amplitude) {
    std::string t;
    for (int p = 0; p < kParts; ++p) {
        std::string a = std::to_string(amplitude * static_cast<float>(p + 1));
        t += std::string(p ? "," : "") + R"({"part": "Part)" + std::to_string(p) + R"(", "rotation": [[0, [0, 0, 0]], [0.25, [)" + a +
             R"(, 0, 0]], [0.5, [0, 0, 0]], [0.75, [-)" + a + R"(, 0, 0]], [1, [0, 0, 0]]]})";
    }
    return t;
}

void WriteClips(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "clips");
    std::ofstream(folder / "clips" / "bench.json")
        << R"({"clips": [)"
        << R"({"name": "walk", "length": 1, "loop": true, "tracks": [)" << Tracks(3) << "]},"
        << R"({"name": "run", "length": 0.6, "loop": true, "tracks": [)" << Tracks(6) << "]},"
        << R"({"name": "bite", "length": 0.4, "tracks": [)" << Tracks(9) << "]}]}";
}

void BM_SampleModels(benchmark::State& state) {
    pt::test::TempFolder content("pawtrail-bench");
    WriteClips(content.path());
    SceneOptions o;
    o.contentFolder = content.path();
    Scene scene(o);
    std::vector<ClipPlayer*> players;
    for (int m = 0; m < kModels; ++m) {
        Object* model = scene.CreateObject("Model" + std::to_string(m));
        for (int p = 0; p < kParts; ++p) scene.CreateObject("Part" + std::to_string(p), model);
        auto* player = model->Add<ClipPlayer>();
        player->SetLayer("bite", 1);
        player->Play("walk");
        players.push_back(player);
    }
    scene.Step(1.0f / 60);
    uint64_t frame = 0;
    for (auto _ : state) {
        // Every half second a quarter of the models bite and all swap gaits, as a busy level does.
        if (frame % 30 == 0)
            for (int m = 0; m < kModels; ++m) {
                players[static_cast<size_t>(m)]->CrossFade((frame / 30) % 2 ? "run" : "walk");
                if (m % 4 == 0) players[static_cast<size_t>(m)]->Play("bite");
            }
        scene.Step(1.0f / 60);
        ++frame;
    }
    state.counters["parts"] = kModels * kParts;
}
BENCHMARK(BM_SampleModels)->Unit(benchmark::kMicrosecond);

}  // namespace
