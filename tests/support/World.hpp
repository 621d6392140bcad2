#pragma once
// A small headless world for tests: a scene with the game's component types, a store in a
// temporary folder, the captured log, and content either from the game's content/ folder or from
// files the test writes.
//
// A world that has loaded a scene of the game's own content (a scenario test) fails its test at
// the end when an error was logged, whether or not the test looked: a scenario that logs an error
// is broken even when its checks pass. A test that provokes errors on purpose says so with
// ExpectErrors() and reads them itself. Worlds over a test's own small content folder check what
// they provoke themselves.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/store/IntStore.hpp"
#include "game/GameComponents.hpp"
#include "support/TempFolder.hpp"

namespace pt::test {

// What a World is made with beyond the defaults.
struct WorldOptions {
    std::filesystem::path content;     // empty: the game's own content/
    std::filesystem::path dataFolder;  // empty: a temporary folder of its own; else another world's, as after a restart
    bool developerTools = false;       // as with --developer
};

class World {
public:
    // content: a content folder; empty: the game's own content/.
    explicit World(std::filesystem::path content = {}) : World(WorldOptions{std::move(content), {}, false}) {}
    explicit World(const WorldOptions& options) {
        RegisterGameComponents();
        SceneOptions o;
        o.headless = true;
        dataFolder_ = options.dataFolder.empty() ? data_.path() : options.dataFolder;
        o.developerTools = options.developerTools;
        const std::filesystem::path& content = options.content;
        gameContent_ = content.empty();
        o.contentFolder = content.empty() ? ContentLibrary::DefaultFolder() : content;
        scene_ = std::make_unique<Scene>(o);
        scene_->SetStore(IntStore::Open(dataFolder_, scene_->log()));
        scene_->SetSource(std::make_unique<ContentLibrary>(o.contentFolder));
    }

    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() {
        if (!gameContent_ || expectErrors_ || (!loaded_ && scene_->name().empty())) return;
        if (checkLogAtEnd) checkLogAtEnd(*scene_);
    }
    // Fails the running test for each error on the scene's log; set by the test program
    // (support/CleanLog.cpp), left empty in the benchmarks, which share this world.
    static inline void (*checkLogAtEnd)(Scene& scene) = nullptr;

    // This test makes errors on purpose and checks them itself.
    void ExpectErrors() { expectErrors_ = true; }
    // Fails the running test for every error on the log so far, naming it.
    void ExpectNoErrors() const {
        for (const LogEntry& e : scene_->log().Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    }

    Scene& scene() { return *scene_; }
    Scene* operator->() { return scene_.get(); }
    Log& log() { return scene_->log(); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene_->Step(dt);
    }
    void Seconds(double s, float dt = 1.0f / 60.0f) { scene_->Run(s, dt); }
    // Loads a scene now and fails the test with the content error when it cannot.
    void Load(const std::string& name) {
        std::string error;
        loaded_ = true;
        ASSERT_TRUE(scene_->LoadNow(name, &error)) << error;
    }

private:
    TempFolder data_{"pawtrail-world"};
    std::filesystem::path dataFolder_;
    std::unique_ptr<Scene> scene_;
    bool gameContent_ = false;
    bool loaded_ = false;
    bool expectErrors_ = false;
};

// A content folder the test fills with files.
class ContentFolder {
public:
    ContentFolder() {
        std::filesystem::create_directories(dir_.path() / "scenes");
        std::filesystem::create_directories(dir_.path() / "templates");
    }
    void Write(const std::string& relative, const std::string& text) {
        auto p = dir_.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Copies an asset of the game's own content (a scene names only what its folder holds).
    void CopyFromGame(const std::string& relative) {
        auto p = dir_.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::copy_file(ContentLibrary::DefaultFolder() / relative, p, std::filesystem::copy_options::overwrite_existing);
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempFolder dir_{"pawtrail-content"};
};

} // namespace pt::test
