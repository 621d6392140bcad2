// pawtrail --screenshot out.png: the headless game, drawn offscreen after --seconds of game time.
#include <cstdio>

#include "engine/app/App.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"

namespace pt {

int RunScreenshot(const CommandLine& cl) {
    const std::string& file = *cl.Extra("--screenshot");
    // Bad flags and settings are told before any display matter.
    int width = 0, height = 0;
    auto scene = StartWorld(cl, true, width, height);
    if (!scene) return 2;
    std::string error;
    auto surface = RenderSurface::OpenOffscreen(width, height, error);
    if (!surface) {
        std::fprintf(stderr, "pawtrail: --screenshot: %s\n", error.c_str());
        return 4;
    }
    Renderer& renderer = scene->renderer();
    renderer.SetScreenSize(width, height);
    renderer.SetDrawUi(!cl.noUi);
    renderer.SetDrawEveryFrame(false);  // one picture at the end; the frames before only play
    if (!renderer.StartDrawing(error)) {
        std::fprintf(stderr, "pawtrail: --screenshot: %s\n", error.c_str());
        return 4;
    }
    if (!scene->LoadNow(cl.scene, &error)) {
        scene.reset();  // before the surface: the renderer lets go of its GL objects
        return 3;
    }
    double seconds = cl.seconds.value_or(1.0);
    long frames = static_cast<long>(seconds / cl.frameTime + 0.5);
    for (long i = 0; i < frames && !scene->quitRequested(); ++i) scene->Step(cl.frameTime);
    renderer.DrawFrame();
    Bitmap picture = renderer.Capture();
    int drawCalls = renderer.stats().drawCalls;
    std::string store = cl.dumpStore ? StoreJson(scene->store()) : std::string();
    scene.reset();  // before the surface: the renderer lets go of its GL objects
    if (!WritePng(file, picture, error)) {
        std::fprintf(stderr, "pawtrail: --screenshot: %s\n", error.c_str());
        return 4;
    }
    std::printf("pawtrail: wrote %s (%dx%d, scene '%s' after %.2f s, %d draw calls)\n", file.c_str(), width, height,
                cl.scene.c_str(), seconds, drawCalls);
    if (cl.dumpStore) std::printf("%s\n", store.c_str());
    return 0;
}

} // namespace pt
