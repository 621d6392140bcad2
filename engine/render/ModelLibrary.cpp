/*
 * Turns a model description into a placed, recoloured model with its clips registered, keeping the
 * result or the failure by name. The work has two halves: ReadAsset does the file reading and
 * geometry from its arguments alone, so it may run on a worker thread, while Finish writes the log
 * and registers clips on the thread that calls Get. Prefetch starts workers for names wanted soon;
 * Get takes a worker's result through its future, waiting if need be, or reads the model itself.
 * Prefetch is thus optional and only changes how long Get takes.
 */
#include "engine/render/ModelLibrary.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <future>
#include <thread>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/render/ModelCache.hpp"
#include "engine/render/RecipeReader.hpp"

namespace pt {

// Finish looks up 'from' among the model file's clips; an empty 'name' keeps that name for the
// game.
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

// These strings are the keys in the JSON; the messages in ReadAsset and Finish spell several of
// them out again, so a renamed key must be changed there too.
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
    // Puts the recipe's transform outside an existing one: scale, then turn, then move. With scale
    // 2, no turn and position (0, 1, 0), a node at (1, 0, 0) lands on (2, 1, 0). One scale for all
    // axes commutes with the turn, so the result still splits into position, rotation and scale.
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
                // The recipe's scale and position are left out because taking off the minimum and
                // dividing by the size would cancel them.
                Vec3 q = r.rotation * v.position;
                mn = {std::min(mn.x, q.x), std::min(mn.y, q.y), std::min(mn.z, q.z)};
                mx = {std::max(mx.x, q.x), std::max(mx.y, q.y), std::max(mx.z, q.z)};
            }
        // The longer side sets the size for both axes, which keeps the picture's proportions: a
        // model 2 long and 1 high gets u from 0 to 1 and v from 0 to 0.5. The small floor prevents
        // a division by zero when the model has no extent.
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
        // Children inherit the fix through their parent; placing them as well would apply it
        // twice.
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
                // A track keys one property, so the other two get neutral values that place may
                // change without effect. A scale key of (1, 1, 1) under a recipe scale of 0.5
                // becomes (0.5, 0.5, 0.5).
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
    // Two dots are refused anywhere in the text, so 'a..b.glb' fails as '../b.glb' does.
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
    // The two reasons compared below are the exact texts ModelCache::Read gives; rewording one
    // there would make an ordinary miss appear on the log.
    if (cache.Read(source, data, why)) return true;
    // A copy that is simply not there yet, or was made from an older model file, is no news.
    if (why != "no cached copy" && why != "the model file has changed since it was made")
        note = "Model cache: " + cache.FileFor(source).string() + " is not used (" + why + "); " + source.string() +
               " is read again";
    ModelCache::Stamp stamp;
    const bool stamped = ModelCache::StampOf(source, stamp);
    if (!LoadGltf(source, data, error)) return false;
    // A failed write is only reported, since data is already complete. Without a stamp nothing is
    // written, as a later start could not tell whether the copy is current.
    if (stamped && !cache.Write(source, stamp, data, why)) cannotCache = why;
    return true;
}

} // namespace

// Runs on workers as well as on Get's thread, so it must not touch the scene, the log or the
// library's members; whatever they need to hear travels back in Read.
ModelLibrary::Read ModelLibrary::ReadAsset(const std::string& name, const std::filesystem::path& contentFolder,
                                           const std::filesystem::path& cacheFolder) {
    Read out;
    std::filesystem::path folder = contentFolder;
    folder /= "models";
    auto file = folder / (name + ".json");
    try {
        if (contentFolder.empty()) throw ContentError("model '" + name + "': this world has no content folder");
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || !std::filesystem::exists(file))
            throw ContentError("model '" + name + "': no model description " + file.string());
        auto asset = std::make_unique<ModelAsset>();
        asset->name = name;
        asset->recipe = ReadRecipe<ModelRecipe>(file);
        const auto& r = asset->recipe;
        std::filesystem::path rel(r.file);
        if (!BelowModelsFolder(r.file))
            throw ContentError(file.string() + ": field 'file': '" + r.file + "' is no file below content/models/");
        // Written as a negation so that NaN is refused too.
        if (!(r.scale > 0)) throw ContentError(file.string() + ": field 'scale': must be above 0");
        std::string why;
        if (!ReadThroughCache(folder / rel, cacheFolder, asset->data, why, out.note, out.cannotCache))
            throw ContentError(file.string() + ": field 'file': " + why);
        if (!r.uv.empty() && r.uv != "side") throw ContentError(file.string() + ": field 'uv': '" + r.uv + "' is no projection (side)");
        // The cache holds the data from before this step, so an edited recipe takes effect without
        // a new copy. ApplyRecipe ignores a projection it does not know, hence the check before
        // it.
        ApplyRecipe(r, asset->data);
        for (size_t i = 0; i < r.colors.size(); ++i) {
            bool found = false;
            // Several parts can share a material, so the search goes on after a match; a later
            // entry for the same region overrides an earlier one.
            for (auto& part : asset->data.parts)
                if (part.material == r.colors[i].region) {
                    part.baseColor = r.colors[i].color;
                    found = true;
                }
            if (!found) {
                std::string known;
                // Searching with the quotes on keeps 'leaf' from being taken as listed when only
                // 'leaflet' is.
                for (const auto& part : asset->data.parts)
                    if (known.find("'" + part.material + "'") == std::string::npos) known += (known.empty() ? "'" : ", '") + part.material + "'";
                throw ContentError(file.string() + ": field 'colors[" + std::to_string(i) + "]': the model has no region '" + r.colors[i].region +
                                   "' (it has: " + known + ")");
            }
        }
        out.asset = std::move(asset);
    } catch (const ContentError& x) {
        // The cache notes stay set, so Finish logs them even for a model that failed.
        out.asset.reset();
        out.error = x.what();
    }
    return out;
}

// The models of one Prefetch: a few workers take the names in turn; each name's reading is
// handed to Get through its own future.
struct ModelLibrary::Fetches {
    struct Job {
        std::string name;
        std::promise<Read> done;
    };
    // Filled before the first worker starts and left unchanged while they run, since they read it
    // without a lock.
    std::deque<Job> jobs;
    std::atomic<size_t> next{0};
    // Used only by the thread calling Prefetch and Get; workers reach a result's future through
    // the job's promise.
    std::map<std::string, std::future<Read>, std::less<>> waiting;
    std::filesystem::path content, cache;
    std::vector<std::thread> workers;

    void Work() {
        // Each index goes to one worker. With 3 jobs and 2 workers, 0, 1 and 2 are handed out,
        // then 3 and 4 end the loops.
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            Job& job = jobs[i];
            try {
                job.done.set_value(ReadAsset(job.name, content, cache));
            } catch (...) {
                // An exception leaving a thread's function would end the program; stored here, it
                // is thrown again by the future's get in Get.
                job.done.set_exception(std::current_exception());
            }
        }
    }
    ~Fetches() {
        // Waits until every job has been read, asked for or not; destroying a thread that is still
        // joinable would end the program.
        for (auto& t : workers) t.join();
    }
};

// Defined here because destroying fetches_ needs the complete Fetches type.
ModelLibrary::~ModelLibrary() = default;

void ModelLibrary::Prefetch(const std::vector<std::string>& names) {
    auto f = std::make_unique<Fetches>();
    f->content = scene().options().contentFolder;
    f->cache = scene().options().cacheFolder;
    for (const std::string& name : names) {
        // Skips names already made or failed, repeated in this list, or still waiting from an
        // earlier prefetch.
        if (models_.count(name) || f->waiting.count(name) || (fetches_ && fetches_->waiting.count(name))) continue;
        f->jobs.push_back({name, {}});
        f->waiting.emplace(name, f->jobs.back().done.get_future());
    }
    if (f->jobs.empty() || f->content.empty()) return;
    // An earlier prefetch's models not yet asked for stay waiting, in this one.
    if (fetches_) {
        // Blocks until the earlier batch is read. The threads are then cleared because ~Fetches
        // would join them a second time, which throws. The moved futures keep their results after
        // their promises are gone.
        for (auto& t : fetches_->workers) t.join();
        fetches_->workers.clear();
        for (auto& [name, future] : fetches_->waiting) f->waiting.emplace(name, std::move(future));
        fetches_.reset();
    }
    // The main thread goes on making the scene's objects meanwhile; a few workers are enough
    // for some tens of models on a machine others share.
    const size_t cores = std::max(2u, std::thread::hardware_concurrency());
    // One core is left to the main thread: 10 jobs on 8 cores get 4 workers, and an unknown core
    // count, reported as 0, gives 1.
    const size_t count = std::min({f->jobs.size(), cores - 1, size_t{4}});
    try {
        // Workers hold the plain pointer, which stays the same when f is moved into fetches_
        // below.
        for (size_t i = 0; i < count; ++i) f->workers.emplace_back([p = f.get()] { p->Work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the workers that did start take every name; with none, Get reads
        // each model itself.
        if (f->workers.empty()) {
            // Only this call's names are dropped, as no one would fulfil their promises and Get
            // would fail on them. Results carried over from an earlier prefetch are kept.
            for (auto& job : f->jobs) f->waiting.erase(job.name);
            if (f->waiting.empty()) return;
        }
    }
    fetches_ = std::move(f);
}

ModelLibrary::Entry ModelLibrary::Finish(const std::string& name, Read read) {
    if (!read.note.empty()) scene().log().Info(read.note);
    // Reported once per library, since an unwritable folder would otherwise give a line for each
    // model.
    if (!read.cannotCache.empty() && !cacheWriteReported_) {
        scene().log().Info("Model cache: " + read.cannotCache + "; models are read from their glTF files");
        cacheWriteReported_ = true;
    }
    Entry e;
    e.error = std::move(read.error);
    if (!read.asset) return e;
    try {
        const ModelRecipe& r = read.asset->recipe;
        const std::filesystem::path file = scene().options().contentFolder / "models" / (name + ".json");
        // The clips it offers, under their game names.
        auto& clips = scene().GetService<ClipLibrary>();
        for (size_t i = 0; i < r.clips.size(); ++i) {
            const auto& c = r.clips[i];
            std::string field = file.string() + ": field 'clips[" + std::to_string(i) + "]'";
            const Clip* found = nullptr;
            for (const auto& k : read.asset->data.clips)
                if (k.name == c.from) found = &k;
            if (!found) {
                std::string known;
                for (const auto& k : read.asset->data.clips) known += (known.empty() ? "" : ", ") + k.name;
                throw ContentError(field + ": the model has no clip '" + c.from + "' (it has: " + known + ")");
            }
            // Works on a copy, so one source clip can be offered several times under different
            // names and speeds.
            auto clip = std::make_unique<Clip>(*found);
            clip->name = c.name.empty() ? c.from : c.name;
            clip->loop = c.loop;
            if (!(c.speed > 0)) throw ContentError(field + ".speed: must be above 0");
            if (c.speed != 1) {
                // At speed 2 a clip of 2 seconds lasts 1, a key at 1.5 moves to 0.75 and an event
                // at 1 to 0.5.
                clip->length /= c.speed;
                for (auto& t : clip->tracks)
                    for (float& k : t.times) k /= c.speed;
                for (auto& ev : clip->events) ev.time /= c.speed;
            }
            clip->file = file.string();
            // Kept for the message, because clip is moved away by the call that may fail.
            std::string clipName = clip->name;
            if (!clips.AddClip(std::move(clip))) throw ContentError(field + ": a clip named '" + clipName + "' exists already");
        }
        e.asset = std::move(read.asset);
    } catch (const ContentError& x) {
        e.error = x.what();
    }
    return e;
}

const ModelAsset* ModelLibrary::Get(const std::string& name, std::string& error) {
    auto it = models_.find(name);
    if (it == models_.end()) {
        const auto begun = std::chrono::steady_clock::now();
        Read read;
        // The default iterator only stands in when there is no prefetch; fetches_ is tested first,
        // so it is never compared.
        if (auto f = fetches_ ? fetches_->waiting.find(name) : decltype(fetches_->waiting)::iterator{}; fetches_ && f != fetches_->waiting.end()) {
            // Taken out before the erase, which destroys the map's element. If get throws, the
            // name is no longer waiting and has no entry, so the next call reads the model itself.
            std::future<Read> done = std::move(f->second);
            fetches_->waiting.erase(f);
            read = done.get();
        } else {
            read = ReadAsset(name, scene().options().contentFolder, scene().options().cacheFolder);
        }
        // Counts the time this caller was held up, not the workers' time: a model already read
        // ahead adds almost nothing.
        readSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        it = models_.emplace(name, Finish(name, std::move(read))).first;
    }
    // Empty after a success, so an old message in the caller's string is cleared.
    error = it->second.error;
    return it->second.asset.get();
}

} // namespace pt
