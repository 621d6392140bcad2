/*
 * Turns a parsed command line into a world and runs it, or checks content and prints component
 * tables without running a game. RunApp picks the mode: a screenshot comes first, then a window,
 * and the headless loop is played out here. That loop gets its world from StartWorld, which
 * settles the screen size and calls MakeWorld for the scene, store, content source and input. The
 * first scene is loaded only after that, so values given with --set are already in the store. With
 * --start-times, a wrapper around the content source adds its phases to the same StartTimes that
 * RunApp marks and prints.
 */
#include "engine/app/App.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/content/ContentLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/ModelCache.hpp"
#include "engine/render/ModelLibrary.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/store/IntStore.hpp"

namespace pt {

namespace {

// --start-times: the content library behind a pair of stopwatches, one for reading the first
// scene and one for building it.
class TimedSource final : public SceneSource {
public:
    TimedSource(std::unique_ptr<SceneSource> library, StartTimes& times) : library_(std::move(library)), times_(times) {}
    std::unique_ptr<PreparedScene> Prepare(std::string_view name, std::string& error) override {
        auto prepared = library_->Prepare(name, error);
        // A failed Prepare leaves timed_ false, so the first scene that does load is the one
        // timed. Later scenes come back unwrapped and add no phases.
        if (!prepared || timed_) return prepared;
        timed_ = true;
        times_.Mark("read");
        return std::make_unique<TimedBuild>(std::move(prepared), times_);
    }
    Object* Instantiate(Scene& scene, std::string_view templateName, Object* parent, std::string& error) override {
        return library_->Instantiate(scene, templateName, parent, error);
    }

private:
    struct TimedBuild final : PreparedScene {
        TimedBuild(std::unique_ptr<PreparedScene> scene, StartTimes& times) : scene_(std::move(scene)), times_(times) {}
        void Build(Scene& scene) override {
            scene_->Build(scene);
            // Measured from the "read" mark, so whatever runs between Prepare and Build counts as
            // building too.
            times_.Mark("build");
            // Part leaves the stopwatch where it is, so this is listed beside "build" and does not
            // shorten the phase that follows.
            times_.Part("build.models", scene.GetService<ModelLibrary>().readSeconds() * 1000);
        }
        std::unique_ptr<PreparedScene> scene_;
        StartTimes& times_;
    };
    std::unique_ptr<SceneSource> library_;
    StartTimes& times_;
    bool timed_ = false;
};

} // namespace

// The order matters: the store and source are attached first, then the --set values are written
// and saved, and input recording or replay starts last. Any failure returns null with error filled
// in, and the half-made scene is destroyed with its unique_ptr.
std::unique_ptr<Scene> MakeWorld(const CommandLine& cl, bool headless, std::string& error) {
    SceneOptions opts;
    opts.headless = headless;
    opts.contentFolder = cl.contentDir.empty() ? ContentLibrary::DefaultFolder() : std::filesystem::path(cl.contentDir);
    opts.cacheFolder = DefaultCacheFolder();
    opts.echoLog = true;
    opts.developerTools = cl.developer;
    if (!std::filesystem::is_directory(opts.contentFolder)) {
        error = "content folder '" + opts.contentFolder.string() + "' does not exist";
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(opts);
    std::filesystem::path data = cl.dataDir.empty() ? DefaultDataFolder() : std::filesystem::path(cl.dataDir);
    // No home folder to keep progress in: the run still plays, with a store in memory.
    scene->SetStore(data.empty() ? IntStore::InMemory(scene->log()) : IntStore::Open(data, scene->log()));
    std::unique_ptr<SceneSource> library = std::make_unique<ContentLibrary>(opts.contentFolder);
    // The wrapper holds a plain reference to StartTimes, so the command line's shared pointer has
    // to stay alive as long as the scene can still load.
    if (cl.startTimes) library = std::make_unique<TimedSource>(std::move(library), *cl.startTimes);
    scene->SetSource(std::move(library));
    for (auto& [key, value] : cl.sets)
        if (!scene->store().Set(key, value)) {
            error = "--set " + key + ": the store did not take the value";
            return nullptr;
        }
    // The wait is made only when something was set, so an ordinary start does not block on the
    // store.
    if (!cl.sets.empty() && !scene->store().WaitUntilSaved()) {
        error = "--set: the store could not save the values (the log says why)";
        return nullptr;
    }
    // A replay file is checked whole before the run; a bad one refuses the run.
    if (const std::string* rec = cl.Extra("--record"); rec && !scene->input().StartRecording(*rec, error)) return nullptr;
    if (const std::string* rep = cl.Extra("--replay"); rep && !scene->input().StartReplay(*rep, error)) return nullptr;
    // The hook sees a finished world with no scene loaded yet, the last moment to change something
    // before the first scene.
    if (cl.onWorld) cl.onWorld(*scene);
    return scene;
}

// Returns 2 when the folder is missing and 3 when there are errors; warnings are printed but leave
// the result at 0.
int CheckContent(const CommandLine& cl) {
    std::filesystem::path folder = cl.contentDir.empty() ? ContentLibrary::DefaultFolder() : std::filesystem::path(cl.contentDir);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "pawtrail: content folder '%s' does not exist\n", folder.string().c_str());
        return 2;
    }
    ContentLibrary library(folder);
    std::vector<std::string> warnings;
    std::vector<std::string> errors = library.CheckAll(&warnings);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    // What reads but looks wrong is said, and does not refuse the content.
    for (const std::string& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    if (errors.empty()) std::printf("content in %s: every scene and template reads cleanly\n", folder.string().c_str());
    else std::fprintf(stderr, "pawtrail: %zu content error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 3;
}

void PrintComponentTables(const ComponentRegistry& registry) {
    for (const TypeInfo* t : registry.All()) {
        std::printf("%s\n", t->name.c_str());
        for (auto& f : t->fields) std::printf("  field %s: %s\n", f.name.c_str(), f.typeName.c_str());
        for (auto& o : t->operations) {
            std::string params;
            // The separator is chosen by whether params is still empty, so two kinds print as "A,
            // B" and none prints as "()".
            for (ArgKind k : o.params) params += std::string(params.empty() ? "" : ", ") + ArgKindName(k);
            std::printf("  operation %s(%s)\n", o.name.c_str(), params.c_str());
        }
        for (auto& g : t->gathers) {
            std::printf("  records \"%s\" (beside the objects of the scene's files)\n", g.key.c_str());
            for (auto& f : g.record->fields) std::printf("    field %s: %s\n", f.name.c_str(), f.typeName.c_str());
        }
    }
}

std::unique_ptr<Scene> StartWorld(const CommandLine& cl, bool headless, int& width, int& height) {
    // The defaults are written first, so the caller has a usable size when --size is absent.
    width = 1280;
    height = 720;
    if (const std::string* size = cl.Extra("--size"); size && !ParseSize(*size, width, height)) {
        std::fprintf(stderr, "pawtrail: --size %s: expected WIDTHxHEIGHT, for example 1280x720\n", size->c_str());
        return nullptr;
    }
    std::string error;
    auto scene = MakeWorld(cl, headless, error);
    if (!scene) std::fprintf(stderr, "pawtrail: %s\n", error.c_str());
    return scene;
}

std::string StoreJson(IntStore& store) {
    return JsonObjectOf(store.All());
}

int RunApp(const CommandLine& cl) {
    // Tested before headless, so --headless together with --screenshot still takes the picture.
    if (cl.Extra("--screenshot")) return RunScreenshot(cl);
    if (!cl.headless) return RunWindowed(cl);
    int width = 0, height = 0;
    auto scene = StartWorld(cl, true, width, height);
    if (!scene) return 2;
    std::string error;
    if (cl.startTimes) cl.startTimes->Mark("world");
    // Nothing is drawn, but the UI is laid out for that screen, so replayed taps land as on it.
    scene->renderer().SetScreenSize(width, height);
    if (!scene->LoadNow(cl.scene, &error)) return 3;  // the log has said why
    double seconds = cl.seconds.value_or(10.0);
    // Adding 0.5 rounds to the nearest frame. As a float, 1/60 is slightly too large, so 10
    // seconds divides to just under 600, and plain truncation would lose a frame.
    long frames = static_cast<long>(seconds / cl.frameTime + 0.5);
    // --follow: where one object is, four times a game second (the browser build's navigation is
    // compared with the desktop's this way).
    const std::string* follow = cl.Extra("--follow");
    // At 1/60 this gives 15 frames. At a frame time of 1 second, 0.25 + 0.5 truncates to 0, and
    // the max lifts it to 1 so that the modulo below never divides by zero.
    const long followEvery = std::max(1L, static_cast<long>(0.25 / cl.frameTime + 0.5));
    for (long i = 0; i < frames && !scene->quitRequested(); ++i) {
        scene->Step(cl.frameTime);
        // Printed after the first step, so the "frame" phase includes that step and the report
        // comes before any follow line.
        if (i == 0 && cl.startTimes) {
            cl.startTimes->Mark("frame");
            std::printf("%s", cl.startTimes->Text().c_str());
        }
        if (follow && (i + 1) % followEvery == 0) {
            // Multiplied out from the frame count instead of summed, so rounding errors do not
            // pile up over a long run; frame 15 at 1/60 prints 0.25.
            const double t = static_cast<double>(i + 1) * cl.frameTime;
            if (const Object* o = scene->Find(*follow)) {
                const Vec3 p = o->transform.position();
                std::printf("follow %.2f %.4f %.4f %.4f\n", t, p.x, p.y, p.z);
            } else {
                std::printf("follow %.2f none\n", t);
            }
        }
    }
    std::fflush(stdout);
    if (cl.dumpStore) std::printf("%s\n", StoreJson(scene->store()).c_str());
    return 0;
}

} // namespace pt
