/*
 * Lists the names content may refer to, by kind, and explains a reference that matches none. Names
 * builds a kind's list on first request and caches it beside a set for lookup; Problem checks
 * against that set and suggests the closest names. Clips and animator set-ups come from ReadClips,
 * which every method needing them calls first and which does its work once. The clip and set-up
 * pointers kept here point into the shared clip files, which the catalogue holds on to.
 */
#include "engine/content/AssetCatalogue.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/Clip.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/runtime/ContentValue.hpp"

namespace pt {

namespace {

// The stems of the *.json files of one content subfolder, sorted.
std::vector<std::string> Stems(const std::filesystem::path& folder) {
    // A missing folder gives an empty list, not an error. Directory order is unspecified, so the
    // sort is what makes lists and suggestions repeatable.
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return out;
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Counts the single-character insertions, deletions and replacements between two names, case
// included, keeping just one row of the table. "sin" to "sine" is 1, and "Box" to "box" is 1.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "#rrggbb" or "#rrggbbaa": a material that is just a colour.
bool IsColourName(std::string_view n) {
    if ((n.size() != 7 && n.size() != 9) || n[0] != '#') return false;
    return std::all_of(n.begin() + 1, n.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string WithNearest(std::string message, std::string_view name, const std::vector<std::string>& known) {
    // Empty when nothing of the kind is known, which gets its own wording instead of an empty list
    // of suggestions.
    auto near = AssetCatalogue::Nearest(name, known);
    if (near.empty()) return message + " (there are none)";
    message += " (nearest: ";
    for (size_t i = 0; i < near.size(); ++i) message += (i ? ", " : "") + near[i];
    return message + ")";
}

} // namespace

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Sound: return SoundKind::kName;
    case AssetKind::Clip: return ClipKind::kName;
    case AssetKind::Material: return MaterialKind::kName;
    case AssetKind::Sprite: return SpriteKind::kName;
    case AssetKind::Mesh: return MeshKind::kName;
    case AssetKind::Model: return ModelKind::kName;
    case AssetKind::Template: return TemplateKind::kName;
    case AssetKind::AnimatorSetup: return AnimatorSetupKind::kName;
    case AssetKind::InputAxis: return InputAxisKind::kName;
    case AssetKind::InputButton: return InputButtonKind::kName;
    }
    // Reached only by a value outside the cases above.
    return "asset";
}

AssetCatalogue::AssetCatalogue(std::filesystem::path folder) : folder_(std::move(folder)) {}
AssetCatalogue::~AssetCatalogue() = default;

std::vector<std::string> AssetCatalogue::Nearest(std::string_view name, const std::vector<std::string>& known, size_t count) {
    // Ranks pointers into known and copies just the names returned. The stable sort leaves equally
    // distant names in the order of known.
    std::vector<std::pair<size_t, const std::string*>> ranked;
    for (const std::string& k : known) ranked.emplace_back(EditDistance(name, k), &k);
    std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(*ranked[i].second);
    return out;
}

void AssetCatalogue::ReadClips() {
    if (clipsRead_) return;
    clipsRead_ = true;
    // Read once, for the scene's clip library too; listed here in the order of the files'
    // stems, as the catalogue lists its names, with the content folder in their messages.
    clipFiles_ = ReadClipFiles(folder_);
    // Sorts pointers, so the shared file list keeps its own order for its other users.
    std::vector<const ClipFile*> byStem;
    for (const ClipFile& f : *clipFiles_) byStem.push_back(&f);
    std::stable_sort(byStem.begin(), byStem.end(), [](const ClipFile* a, const ClipFile* b) {
        return std::filesystem::path(a->name).stem() < std::filesystem::path(b->name).stem();
    });
    for (const ClipFile* f : byStem) {
        // A file with an error adds its message and none of its clips or set-ups; the remaining
        // files are still listed.
        if (!f->error.empty()) {
            clipErrors_.push_back("content/" + f->error);
            continue;
        }
        // Raw pointers into objects that the clip files own; they stay good because clipFiles_ is
        // kept.
        for (auto& c : f->clips) clips_.push_back(c.get());
        for (auto& a : f->controllers) setups_.push_back(a.get());
    }
    // A model description names the clips of its file under the names players use.
    for (const std::string& stem : Stems(folder_ / "models")) {
        std::string label = "content/models/" + stem + ".json";
        std::ifstream in(folder_ / "models" / (stem + ".json"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            auto doc = ParseContent(text.str(), label);
            ContentValue root = doc->root();
            if (!root.Has("clips") || !root["clips"].IsList()) continue;
            ContentValue list = root["clips"];
            // Entries without a text name are passed over. Only names are kept here, so FindClip
            // does not search these clips.
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].Has("name") && list[i]["name"].IsString()) modelClips_.push_back(list[i]["name"].AsString());
        } catch (const ContentError&) {
            continue;  // the model library reports a broken description where the model is used
        }
    }
}

// The order is that of the sources: in the mesh list the built-in shapes follow the sorted files.
// Clip names also take in model clips and animator states, so a name accepted here may still give
// null from FindClip.
const std::vector<std::string>& AssetCatalogue::Names(AssetKind kind) {
    if (auto it = names_.find(kind); it != names_.end()) return it->second;
    std::vector<std::string> names;
    switch (kind) {
    case AssetKind::Sound: names = Stems(folder_ / "sounds"); break;
    case AssetKind::Material:
    case AssetKind::Sprite: names = Stems(folder_ / "materials"); break;  // a sprite is a material's picture
    case AssetKind::Template: names = Stems(folder_ / "templates"); break;
    case AssetKind::Model: names = Stems(folder_ / "models"); break;
    case AssetKind::Mesh:
        names = Stems(folder_ / "meshes");
        for (const char* p : {"box", "sphere", "capsule", "cylinder", "cone", "plane", "quad"})
            if (IsPrimitive(p)) names.emplace_back(p);
        break;
    case AssetKind::Clip:
        ReadClips();
        for (auto& c : clips_) names.push_back(c->name);
        for (auto& m : modelClips_) names.push_back(m);
        // A creature's clip fields name the states of its animator when it has one.
        for (auto& a : setups_)
            for (auto& st : a->states)
                if (std::find(names.begin(), names.end(), st.name) == names.end()) names.push_back(st.name);
        break;
    case AssetKind::AnimatorSetup:
        ReadClips();
        for (auto& a : setups_) names.push_back(a->name);
        break;
    case AssetKind::InputAxis:
        for (auto n : kAxisNames) names.emplace_back(n);
        break;
    case AssetKind::InputButton:
        for (auto n : kButtonNames) names.emplace_back(n);
        break;
    }
    // Built before the next line moves the names away. Its transparent comparison lets Problem
    // look up a string_view without making a string.
    sets_[kind] = std::set<std::string, std::less<>>(names.begin(), names.end());
    return names_[kind] = std::move(names);
}

// Returns empty text when the name is fine.
std::string AssetCatalogue::Problem(AssetKind kind, std::string_view name) {
    if (name.empty()) return {};  // an empty name is "none"; fields that need one say so themselves
    // A material or sprite name starting with '#' is judged by its form alone and never looked up:
    // "#ff8800" passes, while "#f80" gets the format message instead of suggestions.
    if ((kind == AssetKind::Material || kind == AssetKind::Sprite) && name[0] == '#') {
        if (IsColourName(name)) return {};
        return std::string(AssetKindName(kind)) + " '" + std::string(name) + "': a colour is \"#rrggbb\" or \"#rrggbbaa\"";
    }
    // Names must run before sets_ is read, since it fills the set; otherwise every name would seem
    // unknown on first use.
    const auto& names = Names(kind);
    if (sets_[kind].count(name)) return {};
    return WithNearest(std::string("no ") + AssetKindName(kind) + " '" + std::string(name) + "'", name, names);
}

const AnimatorController* AssetCatalogue::Setup(std::string_view name) {
    ReadClips();
    for (const AnimatorController* a : setups_)
        if (a->name == name) return a;
    return nullptr;
}

const Clip* AssetCatalogue::FindClip(std::string_view name) {
    ReadClips();
    for (const Clip* c : clips_)
        if (c->name == name) return c;
    return nullptr;
}

// Checks a state or parameter name inside one set-up; empty text means it is fine. Unlike Problem,
// it does not excuse an empty part name.
std::string AssetCatalogue::PartProblem(std::string_view setup, std::string_view part, std::string_view name) {
    const AnimatorController* a = Setup(setup);
    // An unknown set-up is reported as such. An empty set-up name that matches none gives no
    // problem, by the rule in Problem.
    if (!a) return Problem(AssetKind::AnimatorSetup, setup);
    std::vector<std::string> known;
    if (part == "state") {
        for (auto& s : a->states) known.push_back(s.name);
    } else {
        // "parameter", or one of a type: "bool parameter", "float parameter".
        for (auto& p : a->parameters)
            if (part == "parameter" || part == std::string(ParameterTypeName(p.type)) + " parameter") known.push_back(p.name);
        // A parameter that exists under another type gets its own message, which helps more than a
        // list of near names. Asking for plain "parameter" puts every type in known, so it cannot
        // end here.
        if (const int id = a->ParameterId(name); id >= 0 && std::find(known.begin(), known.end(), name) == known.end())
            return "animator set-up '" + a->name + "': '" + std::string(name) + "' is a " +
                   ParameterTypeName(a->parameters[static_cast<size_t>(id)].type) + " parameter, not a " + std::string(part);
    }
    if (std::find(known.begin(), known.end(), name) != known.end()) return {};
    return WithNearest("animator set-up '" + a->name + "' has no " + std::string(part) + " '" + std::string(name) + "'", name, known);
}

// Any part other than "state" is looked up as a parameter, whatever type it asks for, so call
// PartProblem first. An unknown set-up gives -1.
int AssetCatalogue::PartId(std::string_view setup, std::string_view part, std::string_view name) {
    const AnimatorController* a = Setup(setup);
    if (!a) return -1;
    // "parameter", "bool parameter", "float parameter": PartProblem has checked the type.
    return part == "state" ? a->StateId(name) : a->ParameterId(name);
}

// Fills the lists up front so that later checks find them cached. Returns true only for the call
// that does the work. A new kind needs a place in this list as well as in Names and AssetKindName.
bool AssetCatalogue::Warm() {
    if (warm_) return false;
    warm_ = true;
    ReadClips();
    for (AssetKind kind : {AssetKind::Sound, AssetKind::Clip, AssetKind::Material, AssetKind::Sprite, AssetKind::Mesh, AssetKind::Model,
                           AssetKind::Template, AssetKind::AnimatorSetup, AssetKind::InputAxis, AssetKind::InputButton})
        Names(kind);
    return true;
}

// Hands out a share of the files already read, so the caller need not read them again and may keep
// them longer than the catalogue.
std::shared_ptr<const ClipFiles> AssetCatalogue::clipFiles() {
    ReadClips();
    return clipFiles_;
}

const std::vector<std::string>& AssetCatalogue::clipErrors() {
    ReadClips();
    return clipErrors_;
}

} // namespace pt
