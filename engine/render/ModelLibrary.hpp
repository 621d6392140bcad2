#pragma once
// Models by name: content/models/<Name>.json describes one glTF file of a pack folder beside it
// and the fixes it needs to stand in the game (each pack has its own scale and facing), once:
//
//   {"comment": "the kitten",
//    "file": "quaternius-animal-pack-vol2-2017/Cat.glb",
//    "scale": 0.0012, "rotation": [0, -90, 0], "position": [0, 0, 0],
//    "uv": "side",
//    "colors": [{"region": "Green", "color": "#4f8a34"}],
//    "clips": [{"from": "CatArmature|Walking", "name": "CatWalk", "loop": true, "speed": 2}]}
//
// The fix places the model's root nodes (and the keys of clips that move them), so a clip's
// tracks stay on the file's own node paths. Only the clips listed are offered to clip players,
// under the names given. `colors` sets a material region's colour for every use of the model
// (a pack whose colours come out too dark in the game's light), before a renderer's own colours.
// A model is read once per world, headless too (no GPU data here); with a cache folder
// (SceneOptions::cacheFolder) from its copy there, kept by ModelCache.
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "engine/render/GltfModel.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

struct ModelClipName {
    std::string from;   // the clip's name in the file
    std::string name;   // the name clip players and animators use
    bool loop = false;
    float speed = 1;    // plays this many times as fast (the keys are moved closer)
    static void Describe(TypeBuilder<ModelClipName>& t);
};

struct ModelRegionFix {
    std::string region;  // a material name of the model
    Color color = Color::White();
    static void Describe(TypeBuilder<ModelRegionFix>& t);
};

struct ModelRecipe {
    std::string comment;
    std::string file;   // below content/models/
    Vec3 position{};
    Quat rotation{};
    float scale = 1;
    // "side": texture coordinates for a file that has none, projected from the side (u along the
    // model's length, v up), so a coat's stripes and spots lie on the flanks.
    std::string uv;
    std::vector<ModelClipName> clips;
    std::vector<ModelRegionFix> colors;
    static void Describe(TypeBuilder<ModelRecipe>& t);
};

struct ModelAsset {
    std::string name;
    ModelRecipe recipe;
    ModelData data;  // fixed: its root nodes carry the recipe's placement
};

class ModelLibrary : public Service {
public:
    explicit ModelLibrary(Scene& scene);
    ~ModelLibrary() override;

    // The model of that name, or nullptr and a message naming the file and what is wrong. A name
    // is looked up once: later calls give the same model, or the same failure.
    const ModelAsset* Get(const std::string& name, std::string& error);

    // Starts reading these models on worker threads (the scene reader names the models of a
    // scene before its objects are made), so that Get finds each one read, or waits for it. Only
    // the files are read there: Get still offers the clips and tells the log, in its own order,
    // so a run is the same as without it. Names already read or already started are skipped.
    void Prefetch(const std::vector<std::string>& names);

    // The time Get spent reading model files (or their cached copies), or waiting for a
    // prefetched one, so far, in seconds.
    double readSeconds() const { return readSeconds_; }

    // Applies a recipe's placement to a model read from its file.
    static void ApplyRecipe(const ModelRecipe& recipe, ModelData& data);

private:
    struct Entry {
        std::unique_ptr<ModelAsset> asset;
        std::string error;
    };
    // A model's files read, its clips not yet offered; what the log is to hear of its cache.
    struct Read {
        std::unique_ptr<ModelAsset> asset;
        std::string error, note, cannotCache;
    };
    static Read ReadAsset(const std::string& name, const std::filesystem::path& contentFolder, const std::filesystem::path& cacheFolder);
    Entry Finish(const std::string& name, Read read);

    std::map<std::string, Entry, std::less<>> models_;
    struct Fetches;
    std::unique_ptr<Fetches> fetches_;  // the prefetched models not yet asked for
    bool cacheWriteReported_ = false;   // said once per world that the cache cannot be written
    double readSeconds_ = 0;
};

} // namespace pt
