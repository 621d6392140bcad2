#pragma once
// The real "MainScene" built headless for one level, for the level benchmarks: a fresh store in
// a temporary folder that names the level, the game's components, the game's content.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/store/IntStore.hpp"
#include "game/GameComponents.hpp"
#include "game/autopilot/Autopilot.hpp"
#include "support/TempFolder.hpp"

namespace pt::bench {

constexpr int kLevels = 14;
constexpr float kFrame = 1.0f / 60.0f;

struct LevelWorld {
    test::TempFolder data{"pawtrail-bench"};
    std::unique_ptr<Scene> scene;

    // Empty when the level cannot be built, with the reason in error. With `autoplay` the game's
    // autopilot is installed before the first scene; a level below 0 leaves the store fresh.
    bool Open(int level, std::string& error, bool autoplay = false, const char* first = "MainScene") {
        RegisterGameComponents();
        SceneOptions o;
        o.headless = true;
        o.contentFolder = ContentLibrary::DefaultFolder();
        scene = std::make_unique<Scene>(o);
        scene->SetStore(IntStore::Open(data.path(), scene->log()));
        scene->SetSource(std::make_unique<ContentLibrary>(o.contentFolder));
        if (level >= 0 && !scene->store().Set("Level", level)) {
            error = "the store did not take the level";
            return false;
        }
        if (autoplay) Autopilot::Install(*scene);
        return scene->LoadNow(first, &error);
    }
};

// The first line logged as an error, or empty.
inline std::string FirstError(const Log& log) {
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error) return e.text;
    return {};
}

// Median and 99th percentile of a set of frame times.
struct Spread {
    double median = 0, p99 = 0, mean = 0;
    explicit Spread(std::vector<double> v) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        median = v[v.size() / 2];
        p99 = v[std::min(v.size() - 1, (v.size() * 99) / 100)];
        for (double x : v) mean += x;
        mean /= static_cast<double>(v.size());
    }
};

} // namespace pt::bench
