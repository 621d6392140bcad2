#pragma once
// Scene and template files (JSON) under the content folder:
//   content/scenes/<SceneName>.json   {"objects": [ object, ... ]}
//   content/templates/<Name>.json     one object
// An object: {"name", "tag", "active", "keep", "position", "rotation" (pitch, yaw, roll degrees),
//   "scale", "components": [{"type": "GameManager", "enabled": true, "<field>": value, ...}],
//   "children": [ object, ... ]}
// or {"include": "scenes/parts/Level0.json"} (that file's "objects" spliced in here), or a
// template instance {"template": "Kitten", "name", transform keys, "components", "children",
//   "overrides": {"<path below the instance>": {"active", "tag", "position", ..., "<Type>": {fields}}}}.
// Beside "objects", a scene or included file may carry records under keys that a component type
// gathers (a level's file: "level": {...}); each such component gets every record of its scene
// (see GatherInfo in engine/runtime/Type.hpp). "recordsOf": "<SceneName>" brings in the records
// of that scene's files (its includes', at any depth) without reading its objects: the level
// selector reads the levels' records so. Any other top-level key is refused.
// References are paths of object names: in a scene file from the scene root ("Canvas/InfoBox"); in
// a template file from the template's root ("." is the root itself, "Body/Head"); "/" at the front
// always means the scene root; ".." steps up.
// A file is read and checked whole before any object is made; an error names the file, the object
// path and the field, and the scene is refused.
// Limits, each checked before the work it would cost: values nest at most kMaxContentDepth levels
// (lists and objects counted alike); a scene, with everything its includes and templates bring,
// or one template, has at most kMaxSceneObjects objects; a scene reads at most kMaxIncludes
// included files. Ints must fit 32 bits and floats must be finite floats.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/runtime/ContentValue.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

constexpr size_t kMaxContentDepth = 64;
constexpr size_t kMaxSceneObjects = 50000;
constexpr size_t kMaxIncludes = 256;

struct NodeDesc;
struct SceneRecords;
class AssetCatalogue;
class PrefetchedFiles;

// The entries as one JSON object {"key": value, ...}, in the given order (the store dump).
std::string JsonObjectOf(const std::vector<std::pair<std::string, int32_t>>& entries);

class ContentLibrary : public SceneSource {
public:
    explicit ContentLibrary(std::filesystem::path folder, const ComponentRegistry& registry = ComponentRegistry::Default());
    ~ContentLibrary() override;

    std::unique_ptr<PreparedScene> Prepare(std::string_view name, std::string& error) override;
    Object* Instantiate(Scene& scene, std::string_view templateName, Object* parent, std::string& error) override;

    // Reads a scene from text (tests, the fuzzer); `label` stands for the file name in messages.
    std::unique_ptr<PreparedScene> PrepareText(std::string_view text, const std::string& label, std::string& error);

    const std::filesystem::path& folder() const { return folder_; }
    // Reads every scene and every template of the folder and returns every error, one line each
    // (none: the content is whole). With `warnings`, lines for what reads but looks wrong are added
    // there: a model drawn stretched, more than kMostUnevenModel times as long one way as another
    // by its own and its parents' scales together.
    std::vector<std::string> CheckAll(std::vector<std::string>* warnings = nullptr);
    static constexpr float kMostUnevenModel = 1.25f;
    AssetCatalogue& catalogue() { return *catalogue_; }
    // The folder of the source tree's content (for the executable and the tests).
    static std::filesystem::path DefaultFolder();

private:
    friend class Reader;
    friend class PreparedSceneImpl;
    // Frees a read scene's description on a thread of its own (the one before is waited for
    // first; the last is waited for when the library goes).
    void Dispose(std::unique_ptr<NodeDesc> root, SceneRecords records);
    const NodeDesc& TemplateDesc(const std::string& name, const std::string& from);

    std::filesystem::path folder_;
    const ComponentRegistry* registry_;
    std::map<std::string, std::unique_ptr<NodeDesc>> templates_;  // read once, by name
    std::vector<std::string> templateStack_;                      // to catch a template inside itself
    std::unique_ptr<AssetCatalogue> catalogue_;
    PrefetchedFiles* ahead_ = nullptr;  // while a scene is read
    std::jthread disposer_;             // last: waited for before anything above goes
};

} // namespace pt
