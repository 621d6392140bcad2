#pragma once
// What the content folder holds, by kind and name: sound, material (and sprite), mesh and
// template recipes, the clips and animator set-ups of content/clips/. The scene reader checks
// every name content gives against it, so a misspelt asset refuses the scene while it is read,
// in a headless run as in a window (only names and set-up tables are read here: no sound is
// rendered, no texture or mesh is built).
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/AssetRef.hpp"

namespace pt {

struct AnimatorController;
struct Clip;
struct ClipFile;
using ClipFiles = std::vector<ClipFile>;

class AssetCatalogue {
public:
    explicit AssetCatalogue(std::filesystem::path folder);
    ~AssetCatalogue();

    // Empty when the content has an asset of that kind and name; else the reason, with the
    // nearest known names ("no sound 'chmie' (nearest: chime, click)").
    std::string Problem(AssetKind kind, std::string_view name);
    // Empty when the animator set-up has the parameter (part "parameter") or state ("state").
    std::string PartProblem(std::string_view setup, std::string_view part, std::string_view name);
    // The place of a parameter ("parameter") or state ("state") in the set-up's list, which is
    // the id an animator of that set-up knows it by (both read the set-up with the clip
    // library's own reader); -1 when the set-up or the part is unknown.
    int PartId(std::string_view setup, std::string_view part, std::string_view name);
    // The set-up of that name, or null.
    const AnimatorController* Setup(std::string_view name);
    const Clip* FindClip(std::string_view name);
    // Broken clip files met while reading content/clips/, one line each.
    const std::vector<std::string>& clipErrors();
    // The clip files as read here, for the scene's clip library to take rather than read again.
    std::shared_ptr<const ClipFiles> clipFiles();
    // Reads every list of names now (the folder listings, the clip files, the model
    // descriptions). The scene reader has this done on a worker thread while it reads a scene's
    // files, which touch nothing here; it waits for it before the first check. False when every
    // list was read already.
    bool Warm();
    bool warm() const { return warm_; }

    // Up to `count` of the names closest to `name` (edit distance), closest first.
    static std::vector<std::string> Nearest(std::string_view name, const std::vector<std::string>& known, size_t count = 3);

private:
    const std::vector<std::string>& Names(AssetKind kind);
    void ReadClips();

    std::filesystem::path folder_;
    std::map<AssetKind, std::vector<std::string>> names_;
    std::map<AssetKind, std::set<std::string, std::less<>>> sets_;
    bool clipsRead_ = false;
    std::shared_ptr<const ClipFiles> clipFiles_;  // what clips_ and setups_ point into
    std::vector<const Clip*> clips_;
    std::vector<const AnimatorController*> setups_;
    std::vector<std::string> modelClips_;  // clips of the glTF models, by the names content uses
    std::vector<std::string> clipErrors_;
    bool warm_ = false;
};

const char* AssetKindName(AssetKind kind);

} // namespace pt
