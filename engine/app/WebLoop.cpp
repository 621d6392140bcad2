// The browser game: the page's canvas, one frame per animation frame of the browser
// (emscripten_set_main_loop), the store's folder on IndexedDB. The loop's state lives on the heap:
// the browser loop never returns to RunWindowed, which only sets it going.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/App.hpp"
#include "engine/input/WebInput.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/store/IntStore.hpp"
#include "engine/store/WebStoreSync.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

namespace {

// A frame longer than this (a hidden tab, a stall) is stepped as this long: the game slows down
// for a moment instead of moving bodies through walls.
constexpr float kMaxFrameSeconds = 1.0f / 20.0f;

// What the page is told: Module.ptFail(message) ends the game with a message over the canvas;
// Module.ptOnScene(name) follows the scenes (the page's tests wait on it).
EM_JS(void, TellPageFailed, (const char* message), {
    var text = UTF8ToString(message);
    if (Module.ptFail) Module.ptFail(text); else console.error(text);
});
EM_JS(void, TellPageScene, (const char* name, int frames), {
    Module.ptScene = UTF8ToString(name);
    if (Module.ptOnScene) Module.ptOnScene(Module.ptScene, frames);
});
EM_JS(void, TellPageStore, (const char* json), { Module.ptStoreJson = UTF8ToString(json); });
// Played: real seconds since the start; stepped: the seconds the game stepped (a slow frame is
// stepped shorter), which the page's tests count their waits in, so a busy machine slows them
// down without failing them.
EM_JS(void, TellPageFrame, (int frames, double played, double stepped), {
    Module.ptFrames = frames;
    Module.ptPlayedSeconds = played;
    Module.ptSteppedSeconds = stepped;
});

struct WebGame {
    CommandLine cl;
    std::filesystem::path dataFolder;
    std::unique_ptr<WebStoreSync> sync;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<RenderSurface> surface;
    bool started = false;
    bool storeProblemTold = false;
    double last = 0;
    double played = 0;
    double stepped = 0;
    int frames = 0;
    int width = 0, height = 0;
    std::string sceneName;
};

WebGame* theGame = nullptr;  // for the page's questions (pt_web_query)

void Fail(WebGame& g, const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    emscripten_cancel_main_loop();
    TellPageFailed(message.c_str());
    // The scene goes before the surface: its services let go of GL objects while the context lives.
    g.scene.reset();
    g.surface.reset();
}

// Once the store's folder is back from IndexedDB: the world, the canvas's context, the first scene.
bool Start(WebGame& g) {
    std::string error;
    g.scene = MakeWorld(g.cl, false, error);
    if (!g.scene) {
        Fail(g, error);
        return false;
    }
    if (g.sync->state() == WebStoreSync::State::NotSaved)
        g.scene->log().Warning("Store: progress is not being saved in this browser: " + g.sync->problem());
    g.surface = RenderSurface::OpenWindow("Pawtrail", 0, 0, error);
    if (!g.surface) {
        Fail(g, error);
        return false;
    }
    Renderer& renderer = g.scene->renderer();
    g.width = g.surface->width();
    g.height = g.surface->height();
    renderer.SetScreenSize(g.width, g.height);
    g.scene->ui().SetScreenSize({static_cast<float>(g.width), static_cast<float>(g.height)});
    if (!renderer.StartDrawing(error)) {
        Fail(g, error);
        return false;
    }
    if (!g.scene->LoadNow(g.cl.scene, &error)) {
        Fail(g, "the scene '" + g.cl.scene + "' could not be loaded: " + error);
        return false;
    }
    ListenToWebInput(*g.scene);
    g.last = emscripten_get_now();
    return true;
}

void StepFrame(WebGame& g) {
    if (!g.started) {
        if (g.sync->state() == WebStoreSync::State::Loading) return;
        g.sync->SyncIfChanged();  // the folder as IndexedDB gave it
        g.started = true;
        if (!Start(g)) return;
    }
    Scene& scene = *g.scene;
    if (g.sync->state() == WebStoreSync::State::NotSaved && !g.storeProblemTold) {
        g.storeProblemTold = true;
        scene.log().Warning("Store: progress is not being saved in this browser: " + g.sync->problem());
    }
    // The page resizes the canvas with the window; the game follows at the next frame.
    if (g.surface->width() != g.width || g.surface->height() != g.height) {
        g.width = g.surface->width();
        g.height = g.surface->height();
        scene.renderer().SetScreenSize(g.width, g.height);
        scene.ui().SetScreenSize({static_cast<float>(g.width), static_cast<float>(g.height)});
    }
    double now = emscripten_get_now();
    float measured = static_cast<float>((now - g.last) / 1000.0);
    g.last = now;
    scene.renderer().SetFrameTime(measured);
    const float step = std::clamp(measured, 0.0f, kMaxFrameSeconds);
    scene.Step(step);
    g.stepped += step;
    ++g.frames;
    g.played += measured;
    if (g.sync->SyncIfChanged()) TellPageStore(StoreJson(scene.store()).c_str());
    if (scene.name() != g.sceneName) {
        g.sceneName = scene.name();
        TellPageStore(StoreJson(scene.store()).c_str());
        TellPageScene(g.sceneName.c_str(), g.frames);
    }
    TellPageFrame(g.frames, g.played, g.stepped);
    if (scene.quitRequested() || (g.cl.seconds && g.played >= *g.cl.seconds)) {
        emscripten_cancel_main_loop();
        TellPageFailed("The game has ended. Reload the page to play again.");
        g.scene.reset();
        g.surface.reset();
    }
}

// A C++ exception that leaves a browser frame reaches the page as a bare number; caught here, it
// ends the game with its own words on the page and in the console instead.
void Frame(void* user) {
    WebGame& g = *static_cast<WebGame*>(user);
    try {
        StepFrame(g);
    } catch (const std::exception& e) {
        Fail(g, std::string("the game stopped on an unexpected error: ") + e.what());
    }
}

} // namespace

// The page's window into the running game, for its tests and tools: what the object at path is
// now, as JSON {"found", "active", "position", "forward", "right" (world [x, y, z]),
// "rect": [left, top, width, height]}
// (rect in canvas pixels, for UI objects only). The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pt_web_query(const char* path) {
    static std::string answer;
    nlohmann::json j = {{"found", false}};
    if (theGame && theGame->scene) {
        if (Object* o = theGame->scene->Find(path)) {
            Vec3 p = o->transform.position();
            Vec3 f = o->transform.forward();
            Vec3 r = o->transform.TransformDirection({1, 0, 0});
            j = {{"found", true}, {"active", o->activeInHierarchy()}, {"position", {p.x, p.y, p.z}},
                 {"forward", {f.x, f.y, f.z}}, {"right", {r.x, r.y, r.z}}};
            if (auto* rect = o->Get<RectTransform>()) {
                UiRect r = theGame->scene->ui().ScreenRect(*rect);
                j["rect"] = {r.x, r.y, r.width, r.height};
            }
        }
    }
    answer = j.dump();
    return answer.c_str();
}

int RunWindowed(const CommandLine& cl) {
    if (cl.Extra("--size")) std::fprintf(stderr, "warning: --size: the browser build takes the page's size\n");
    auto* game = new WebGame;  // the browser loop keeps it for the page's life
    theGame = game;
    game->cl = cl;
    game->dataFolder = cl.dataDir.empty() ? DefaultDataFolder() : std::filesystem::path(cl.dataDir);
    // MakeWorld opens the store in this folder; it must hold what IndexedDB kept before it does.
    game->cl.dataDir = game->dataFolder.string();
    game->sync = std::make_unique<WebStoreSync>(game->dataFolder);
    emscripten_set_main_loop_arg(Frame, game, 0, 1);
    return 0;  // not reached: the browser loop goes on until the page closes
}

} // namespace pt
