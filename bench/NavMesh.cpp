// Navigation: baking the mesh of a 100 m × 100 m level with 50 obstacles, and path queries across
// it. The bake goes straight to Recast (the service's cache would answer every run after the first).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace {

using namespace pt;

// The level as content would make it: a ground box and 50 crates and walls under one root.
Object* MakeLevel(Scene& scene) {
    Object* root = scene.CreateObject("Level");
    Object* ground = scene.CreateObject("Ground", root);
    ground->transform.localPosition = {0, -0.5f, 0};
    ground->Add<BoxCollider>()->size = {100, 1, 100};
    for (int i = 0; i < 50; ++i) {
        Object* o = scene.CreateObject("Obstacle", root);
        float x = -42.0f + 9.5f * static_cast<float>(i % 10), z = -40.0f + 20.0f * static_cast<float>(i / 10);
        o->transform.localPosition = {x, 1, z};
        o->transform.SetEulerAngles({0, static_cast<float>(i * 37 % 90), 0});
        o->Add<BoxCollider>()->size = {i % 3 == 0 ? 8.0f : 2.0f, 2, 2};
    }
    return root;
}

void BM_NavBake(benchmark::State& state) {
    Scene scene;
    Object* root = MakeLevel(scene);
    auto* surface = root->Add<NavMeshSurface>();
    RecastNav::Geometry g = surface->CollectGeometry();
    RecastNav::Settings s;
    int polygons = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = RecastNav::Bake(g, s, error);
        if (!mesh) {
            state.SkipWithError(error.c_str());
            return;
        }
        polygons = RecastNav::PolygonCount(*mesh);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
    Scene scene;
    MakeLevel(scene)->Add<NavMeshSurface>();
    scene.Step(1.0f / 60);  // bakes at start
    // Corner to corner and across, around the obstacles.
    const Vec3 ends[][2] = {{{-48, 0, -48}, {48, 0, 48}}, {{-48, 0, 48}, {48, 0, -48}}, {{0, 0, -48}, {0, 0, 48}}, {{-48, 0, 0}, {48, 0, 0}}};
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        auto path = scene.nav().FindPath(ends[i % 4][0], ends[i % 4][1]);
        corners += path ? path->size() : 0;
        ++i;
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(i);
}
BENCHMARK(BM_NavPath)->Unit(benchmark::kMicrosecond);

} // namespace
