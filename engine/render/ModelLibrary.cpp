#include "engine/render/ModelLibrary.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/render/ModelCache.hpp"
#include "engine/render/RecipeReader.hpp"

namespace pt {

void ModelClipName::Describe(TypeBuilder<ModelClipName>& t) {
    t.Field("from", &ModelClipName::from);
    t.Field("name", &ModelClipName::name);
    t.Field("loop", &ModelClipName::loop);
    t.Field("speed", &ModelClipName::speed);
}

void ModelRegionFix::Describe(TypeBuilder<ModelRegionFix>& t) {
    t.Field("region", &ModelRegionFix::region);
    t.Field("color", &ModelRegionFix::color);
}

void ModelRecipe::Describe(TypeBuilder<ModelRecipe>& t) {
    t.Field("comment", &ModelRecipe::comment);
    t.Field("file", &ModelRecipe::file);
    t.Field("position", &ModelRecipe::position);
    t.Field("rotation", &ModelRecipe::rotation);
    t.Field("scale", &ModelRecipe::scale);
    t.Field("uv", &ModelRecipe::uv);
    t.Field("clips", &ModelRecipe::clips);
    t.Field("colors", &ModelRecipe::colors);
}

ModelLibrary::ModelLibrary(Scene& scene) : Service(scene) {}

void ModelLibrary::ApplyRecipe(const ModelRecipe& r, ModelData& data) {
    auto place = [&](Vec3& position, Quat& rotation, Vec3& scale) {
        position = r.position + r.rotation * (position * r.scale);
        rotation = (r.rotation * rotation).Normalized();
        scale = scale * r.scale;
    };
    if (r.uv == "side") {
        // One square over the whole model seen from its side: the file's length runs along the
        // game's Z once the recipe has turned it, so project on the plane the turn brings there.
        Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
        for (const auto& p : data.parts)
            for (const auto& v : p.mesh.vertices) {
                Vec3 q = r.rotation * v.position;
                mn = {std::min(mn.x, q.x), std::min(mn.y, q.y), std::min(mn.z, q.z)};
                mx = {std::max(mx.x, q.x), std::max(mx.y, q.y), std::max(mx.z, q.z)};
            }
        float size = std::max({mx.z - mn.z, mx.y - mn.y, 1e-6f});
        for (auto& p : data.parts)
            for (auto& v : p.mesh.vertices) {
                Vec3 q = r.rotation * v.position;
                v.uv = {(q.z - mn.z) / size, (q.y - mn.y) / size};
            }
    }
    std::vector<bool> root(data.nodes.size(), false);
    for (size_t i = 0; i < data.nodes.size(); ++i) {
        auto& n = data.nodes[i];
        if (n.parent >= 0) continue;
        root[i] = true;
        place(n.position, n.rotation, n.scale);
    }
    // A clip that moves a root node keys it in the file's frame: give its keys the same fix. A
    // root's path is its name alone.
    auto movesRoot = [&](const std::string& part) {
        if (part.find('/') != std::string::npos) return false;
        for (size_t i = 0; i < data.nodes.size(); ++i)
            if (root[i] && data.nodes[i].name == part) return true;
        return false;
    };
    for (auto& clip : data.clips)
        for (auto& track : clip.tracks) {
            if (!movesRoot(track.part)) continue;
            for (size_t k = 0; k < track.times.size(); ++k) {
                Vec3 p{}, s{1, 1, 1};
                Quat q{};
                if (track.property == TrackProperty::Rotation) q = track.rotations[k];
                else if (track.property == TrackProperty::Position) p = track.values[k];
                else s = track.values[k];
                place(p, q, s);
                if (track.property == TrackProperty::Rotation) track.rotations[k] = q;
                else if (track.property == TrackProperty::Position) track.values[k] = p;
                else track.values[k] = s;
            }
        }
}

namespace {

// The model file must stay inside the models folder.
bool BelowModelsFolder(const std::string& file) {
    return !file.empty() && !std::filesystem::path(file).is_absolute() && file.find("..") == std::string::npos;
}

// A model read through the cache folder (or straight from its glTF without one). Sets notes to
// what the log should hear about the cache: a copy that was damaged, a cache that cannot be
// written (cannotCache).
bool ReadThroughCache(const std::filesystem::path& source, const std::filesystem::path& cacheFolder, ModelData& data,
                      std::string& error, std::string& note, std::string& cannotCache) {
    if (cacheFolder.empty()) return LoadGltf(source, data, error);
    ModelCache cache(cacheFolder);
    std::string why;
    if (cache.Read(source, data, why)) return true;
    // A copy that is simply not there yet, or was made from an older model file, is no news.
    if (why != "no cached copy" && why != "the model file has changed since it was made")
        note = "Model cache: " + cache.FileFor(source).string() + " is not used (" + why + "); " + source.string() +
               " is read again";
    ModelCache::Stamp stamp;
    const bool stamped = ModelCache::StampOf(source, stamp);
    if (!LoadGltf(source, data, error)) return false;
    if (stamped && !cache.Write(source, stamp, data, why)) cannotCache = why;
    return true;
}

} // namespace

bool ModelLibrary::ReadModel(const std::filesystem::path& source, ModelData& data, std::string& error) {
    const auto begun = std::chrono::steady_clock::now();
    struct Timed {
        std::chrono::steady_clock::time_point begun;
        double& total;
        ~Timed() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(); }
    } timed{begun, readSeconds_};
    std::string note, cannotCache;
    const bool ok = ReadThroughCache(source, scene().options().cacheFolder, data, error, note, cannotCache);
    if (!note.empty()) scene().log().Info(note);
    if (!cannotCache.empty() && !cacheWriteReported_) {
        scene().log().Info("Model cache: " + cannotCache + "; models are read from their glTF files");
        cacheWriteReported_ = true;
    }
    return ok;
}

const ModelAsset* ModelLibrary::Get(const std::string& name, std::string& error) {
    auto it = models_.find(name);
    if (it == models_.end()) {
        Entry e;
        std::string why;
        std::filesystem::path folder = scene().options().contentFolder;
        folder /= "models";
        auto file = folder / (name + ".json");
        try {
            if (scene().options().contentFolder.empty()) throw ContentError("model '" + name + "': this world has no content folder");
            if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                !std::filesystem::exists(file))
                throw ContentError("model '" + name + "': no model description " + file.string());
            auto asset = std::make_unique<ModelAsset>();
            asset->name = name;
            asset->recipe = ReadRecipe<ModelRecipe>(file);
            const auto& r = asset->recipe;
            std::filesystem::path rel(r.file);
            if (!BelowModelsFolder(r.file))
                throw ContentError(file.string() + ": field 'file': '" + r.file + "' is no file below content/models/");
            if (!(r.scale > 0)) throw ContentError(file.string() + ": field 'scale': must be above 0");
            if (!ReadModel(folder / rel, asset->data, why)) throw ContentError(file.string() + ": field 'file': " + why);
            if (!r.uv.empty() && r.uv != "side")
                throw ContentError(file.string() + ": field 'uv': '" + r.uv + "' is no projection (side)");
            ApplyRecipe(r, asset->data);
            for (size_t i = 0; i < r.colors.size(); ++i) {
                bool found = false;
                for (auto& part : asset->data.parts)
                    if (part.material == r.colors[i].region) {
                        part.baseColor = r.colors[i].color;
                        found = true;
                    }
                if (!found) {
                    std::string known;
                    for (const auto& part : asset->data.parts)
                        if (known.find("'" + part.material + "'") == std::string::npos)
                            known += (known.empty() ? "'" : ", '") + part.material + "'";
                    throw ContentError(file.string() + ": field 'colors[" + std::to_string(i) + "]': the model has no region '" +
                                       r.colors[i].region + "' (it has: " + known + ")");
                }
            }
            // The clips it offers, under their game names.
            auto& clips = scene().GetService<ClipLibrary>();
            for (size_t i = 0; i < r.clips.size(); ++i) {
                const auto& c = r.clips[i];
                std::string field = file.string() + ": field 'clips[" + std::to_string(i) + "]'";
                const Clip* found = nullptr;
                for (const auto& k : asset->data.clips)
                    if (k.name == c.from) found = &k;
                if (!found) {
                    std::string known;
                    for (const auto& k : asset->data.clips) known += (known.empty() ? "" : ", ") + k.name;
                    throw ContentError(field + ": the model has no clip '" + c.from + "' (it has: " + known + ")");
                }
                auto clip = std::make_unique<Clip>(*found);
                clip->name = c.name.empty() ? c.from : c.name;
                clip->loop = c.loop;
                if (!(c.speed > 0)) throw ContentError(field + ".speed: must be above 0");
                if (c.speed != 1) {
                    clip->length /= c.speed;
                    for (auto& t : clip->tracks)
                        for (float& k : t.times) k /= c.speed;
                    for (auto& ev : clip->events) ev.time /= c.speed;
                }
                clip->file = file.string();
                std::string name = clip->name;
                if (!clips.AddClip(std::move(clip))) throw ContentError(field + ": a clip named '" + name + "' exists already");
            }
            e.asset = std::move(asset);
        } catch (const ContentError& x) {
            e.error = x.what();
        }
        it = models_.emplace(name, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.asset.get();
}

} // namespace pt
