// Laying out and hit-testing a screen of 300 UI elements: a level-select page of 20 panels, each
// with an image, a label and 13 buttons with images, under a canvas group. Figures in µs per frame.
#include <benchmark/benchmark.h>

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace {

using namespace pt;

// Appending rather than "text" + to_string(n): GCC 12 at -O2 warns falsely (-Wrestrict) on that.
std::string Numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

struct Page {
    test::World world;
    size_t elements = 0;
    Page() {
        Object* canvas = test::MakeCanvas(world.scene());
        canvas->Add<CanvasGroup>();
        for (int p = 0; p < 20; ++p) {
            Object* panel = test::MakeRect(world.scene(), canvas, Numbered("Panel", p),
                                           {-500.0f + 250 * (p % 5), -250.0f + 160 * (p / 5)}, {240, 150});
            panel->Add<Image>()->color = {0.2f, 0.2f, 0.3f, 1};
            auto* label = test::MakeRect(world.scene(), panel, "Label", {0, -10}, {220, 30}, {0.5f, 1})->Add<Text>();
            label->text = Numbered("Level ", p);
            elements += 2;
            for (int b = 0; b < 13; ++b) {
                Object* o = test::MakeRect(world.scene(), panel, Numbered("B", b),
                                           {10.0f + 17 * b, 10}, {16, 40}, {0, 0}, {0, 0});
                o->Add<Image>();
                o->Add<Button>();
                ++elements;
            }
        }
    }
};

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    Page page;
    size_t quads = 0;
    for (auto _ : state) {
        UiDrawList list = page.world->ui().BuildDrawList();
        quads = list.quads.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["elements"] = static_cast<double>(page.elements);
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// Ten presses per frame (more fingers than a phone has) over the page.
void BM_UiHitTest10(benchmark::State& state) {
    Page page;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            PointerTarget* t = page.world->ui().HitTest({100.0f + 110 * i, 150.0f + 45 * i});
            hits += t != nullptr;
            benchmark::DoNotOptimize(t);
        }
    }
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiHitTest10)->Unit(benchmark::kMicrosecond);

// A whole frame's UI work: the draw list, two fingers, and the frame step itself.
void BM_UiFrame(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        page.world->input().PointerDown(0, {300, 500});
        page.world->input().PointerUp(0, {300, 500});
        page.world->input().PointerDown(1, {900, 200});
        page.world->input().PointerUp(1, {900, 200});
        page.world->Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(page.world->ui().BuildDrawList());
    }
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
