// One frame of a busy scene drawn offscreen at 1280×720 on Mesa's software GL: 2,000 mesh
// renderers (five primitives and a composite, four materials, a lawn) and 200 UI elements (150
// images, 50 texts). The counters say how many draw calls and triangles one frame costs.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Fills a scene with the same objects on each run, so figures from different runs can be compared.
// A Rig opens the offscreen surface, then a world whose renderer draws to it, calls this function,
// and runs two warm-up frames before timing starts. One benchmark then times the scene's step and
// the other DrawFrame alone, both waiting for the GPU in each iteration. Report reads the
// renderer's counters once the loop has ended.
void Populate(Scene& scene) {
    Object* cam = scene.CreateObject("Camera");
    cam->Add<Camera>()->fieldOfView = 60;
    cam->transform.SetPosition({0, 18, -34});
    cam->transform.SetRotation(Quat::Euler(28, 0, 0));
    Object* ground = scene.CreateObject("Ground");
    ground->transform.localScale = {8, 1, 8};
    auto* g = ground->Add<MeshRenderer>();
    g->mesh = "plane";
    g->SetMaterial("Grass");

    const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "cone", "Bench"};
    const char* materials[] = {"Tabby", "Calico", "Dalmatian", "#c04030"};
    for (int i = 0; i < 2000; ++i) {
        Object* o = scene.CreateObject("m" + std::to_string(i));
        // A grid of 50 columns by 40 rows, one unit apart: i = 1999 lands at x = 49 - 25 = 24, z =
        // 39 - 10 = 29.
        o->transform.SetPosition({static_cast<float>(i % 50) - 25.0f, 0.5f, static_cast<float>(i / 50) - 10.0f});
        o->transform.SetRotation(Quat::Euler(0, static_cast<float>(i * 37 % 360), 0));
        o->transform.localScale = {0.6f, 0.6f, 0.6f};
        auto* mr = o->Add<MeshRenderer>();
        mr->mesh = meshes[i % 6];
        // The material moves on only after all six meshes have had it, so the 24 pairs all occur
        // before any repeats: i = 7 is a sphere in Calico.
        mr->SetMaterial(materials[(i / 6) % 4]);
        if (i % 10 == 0) o->Add<BlobShadow>()->radius = 0.4f;
    }

    Object* canvas = scene.CreateObject("Canvas");
    canvas->Add<Canvas>();
    for (int i = 0; i < 200; ++i) {
        Object* e = scene.CreateObject("ui" + std::to_string(i), canvas);
        auto* rt = e->Add<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        // Twenty to a row, stepping down from the top left corner. The last, i = 199, sits at
        // (1198, -632), and its 56-unit box ends at 1254 across and 688 down, within 1280×720.
        rt->anchoredPosition = {20.0f + static_cast<float>(i % 20) * 62, -20.0f - static_cast<float>(i / 20) * 68};
        rt->sizeDelta = {56, 56};
        if (i % 4 == 3) {
            auto* t = e->Add<Text>();
            t->text = "x" + std::to_string(i);
            t->fontSize = 22;
        } else {
            auto* img = e->Add<Image>();
            img->sprite = i % 2 ? "TouchKnob" : "";
            img->color = {0.2f + 0.003f * i, 0.5f, 0.8f, 0.85f};
            // Runs from 0.1 to 1 in tenths; the + 1 keeps any image from having a fill of zero.
            img->fillAmount = static_cast<float>(i % 10 + 1) / 10;
        }
    }
}

struct Rig {
    std::unique_ptr<RenderSurface> surface;
    std::unique_ptr<test::World> world;
    // On false the state is already marked as skipped and the world may be null, so the caller
    // must return without touching it.
    bool Open(benchmark::State& state) {
        std::string error;
        surface = RenderSurface::OpenOffscreen(1280, 720, error);
        if (!surface) {
            state.SkipWithError(("no offscreen GL: " + error).c_str());
            return false;
        }
        world = std::make_unique<test::World>();
        world->scene().renderer().SetScreenSize(1280, 720);
        if (!world->scene().renderer().StartDrawing(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        Populate(world->scene());
        world->Frames(2);  // uploads meshes and textures, bakes the font
        world->scene().renderer().WaitForGpu();
        return true;
    }
    ~Rig() {
        // The world goes first, while the surface its renderer draws to still exists.
        world.reset();
        surface.reset();
    }
};

void Report(benchmark::State& state, const Renderer& r) {
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["meshes"] = r.stats().meshesDrawn;
    state.counters["triangles"] = r.stats().triangles;
    state.counters["ui_quads"] = r.stats().uiElements;
}

// The whole frame: the scene's step (with the UI layout) and the drawing, waited for.
void BM_Frame_2000Meshes_200Ui_1280x720(benchmark::State& state) {
    Rig rig;
    if (!rig.Open(state)) return;
    Renderer& r = rig.world->scene().renderer();
    for (auto _ : state) {
        rig.world->scene().Step(1.0f / 60);
        // Without this wait an iteration could end with drawing still queued, and its cost would
        // fall outside the frame that caused it.
        r.WaitForGpu();
    }
    Report(state, r);
}
// Wall time counts the waiting and work done on other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_Frame_2000Meshes_200Ui_1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drawing alone, waited for.
void BM_Draw_2000Meshes_200Ui_1280x720(benchmark::State& state) {
    Rig rig;
    if (!rig.Open(state)) return;
    Renderer& r = rig.world->scene().renderer();
    for (auto _ : state) {
        r.DrawFrame();
        r.WaitForGpu();
    }
    Report(state, r);
}
BENCHMARK(BM_Draw_2000Meshes_200Ui_1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace pt
