// The windowed game: a resizable window at the display's refresh rate (vsync), SDL events pumped
// every frame, the measured frame time clamped so a stall cannot let bodies tunnel.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/app/App.hpp"
#include "engine/app/GameWindow.hpp"
#include "engine/app/SdlLibrary.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"

namespace pt {

namespace {

// A frame longer than this (a stall, a debugger, a dragged window) is stepped as this long: the
// game slows down for a moment instead of moving bodies through walls.
constexpr float kMaxFrameSeconds = 1.0f / 20.0f;

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

} // namespace

int RunWindowed(const CommandLine& cl) {
    // Bad flags and settings are told before any display matter.
    int width = 0, height = 0;
    auto scene = StartWorld(cl, false, width, height);
    if (!scene) return 2;
    std::string error;
    // With no display named (and no driver asked for), do not even probe: say how to play.
    bool noDisplay = !HasDisplay() && !std::getenv("SDL_VIDEODRIVER");
    auto surface = noDisplay ? nullptr : RenderSurface::OpenWindow("Pawtrail", width, height, error);
    if (!surface) {
        if (noDisplay || !HasDisplay())
            std::fprintf(stderr,
                         "pawtrail: there is no display to open a window on%s%s.\n"
                         "Run the game headless instead, for example:\n"
                         "  ./play --headless --scene MainScene --seconds 30\n"
                         "or take a picture offscreen:\n"
                         "  ./play --screenshot out.png --scene MainScene --seconds 5\n",
                         error.empty() ? "" : ": ", error.c_str());
        else
            std::fprintf(stderr, "pawtrail: %s\n", error.c_str());
        return 4;
    }
    Renderer& renderer = scene->renderer();
    // The window's share goes first at every exit below: it lets go of the scene's device.
    auto window = std::make_unique<GameWindow>(*scene, *surface);
    // --fullscreen is for this run; the remembered choice is the one made with the keys or the settings.
    if (cl.fullscreen || scene->device().fullscreen()) window->SetFullscreen(true);
    if (!renderer.StartDrawing(error)) {
        std::fprintf(stderr, "pawtrail: %s\n", error.c_str());
        return 4;
    }
    if (!scene->LoadNow(cl.scene, &error)) {
        window.reset();
        scene.reset();  // before the surface: the renderer lets go of its GL objects
        return 3;       // the log has said why
    }

    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double played = 0;
    bool running = true;
    const bool replaying = scene->input().replaying();
    while (running && !scene->quitRequested()) {
        SDL_Event e;
        while (running && SDL_PollEvent(&e)) running = window->Handle(e);
        if (!running) break;
        if (!cl.safeArea) window->FollowPlatformSafeArea();
        Uint64 now = SDL_GetPerformanceCounter();
        float measured = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        renderer.SetFrameTime(measured);
        // A replay is stepped at the fixed frame time a headless run uses, so it plays the same
        // frames however busy the machine is; --seconds then counts that game time too.
        const float step = replaying ? cl.frameTime : std::clamp(measured, 0.0f, kMaxFrameSeconds);
        scene->Step(step);
        surface->Present();
        if (!surface->vsync()) {
            // No vsync (a virtual display): sleep off the rest of a refresh instead of spinning.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            double budget = 1.0 / surface->refreshRate();
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
        played += replaying ? step : measured;
        if (cl.seconds && played >= *cl.seconds) break;
    }
    if (cl.dumpStore) std::printf("%s\n", StoreJson(scene->store()).c_str());
    // The scene goes before the surface: its services let go of GL objects while the context lives.
    window.reset();
    scene.reset();
    return 0;
}

} // namespace pt
