#include "engine/anim/ClipLibrary.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.hpp"

namespace pt {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

float Number(const json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    return j.get<float>();
}

Vec3 ReadVec3(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail(where, "expected [x, y, z]");
    return {Number(j[0], where + "[0]"), Number(j[1], where + "[1]"), Number(j[2], where + "[2]")};
}

void CheckKeys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
            Fail(where, "unknown key \"" + it.key() + "\"");
}

ClipTrack ReadTrack(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "a track is {\"part\": ..., \"position\"|\"rotation\"|\"scale\": [[time, [x, y, z]], ...]}");
    CheckKeys(j, where, {"part", "position", "rotation", "scale"});
    ClipTrack t;
    if (j.contains("part")) {
        if (!j["part"].is_string()) Fail(where + ".part", "expected a part path");
        t.part = j["part"].get<std::string>();
    }
    const char* key = nullptr;
    int n = 0;
    for (const char* k : {"position", "rotation", "scale"})
        if (j.contains(k)) key = k, ++n;
    if (n != 1) Fail(where, "a track animates exactly one of \"position\", \"rotation\", \"scale\"");
    std::string kw = where + "." + key;
    t.property = std::string(key) == "position" ? TrackProperty::Position
                 : std::string(key) == "rotation" ? TrackProperty::Rotation
                                                  : TrackProperty::Scale;
    const json& keys = j[key];
    if (!keys.is_array() || keys.empty()) Fail(kw, "expected a list of keys [time, [x, y, z]]");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kwi = kw + "[" + std::to_string(i) + "]";
        const json& k = keys[i];
        if (!k.is_array() || k.size() != 2) Fail(kwi, "a key is [time, [x, y, z]]");
        float time = Number(k[0], kwi + "[0]");
        if (!t.times.empty() && time <= t.times.back()) Fail(kwi, "key times must increase");
        if (time < 0) Fail(kwi, "a key time cannot be negative");
        Vec3 v = ReadVec3(k[1], kwi + "[1]");
        t.times.push_back(time);
        if (t.property == TrackProperty::Rotation) t.rotations.push_back(Quat::Euler(v));
        else t.values.push_back(v);
    }
    return t;
}

std::unique_ptr<Clip> ReadClip(const json& j, const std::string& where, const std::string& label) {
    if (!j.is_object()) Fail(where, "a clip is {\"name\": ..., \"length\": ..., \"tracks\": [...]}");
    CheckKeys(j, where, {"name", "length", "loop", "relative", "tracks", "events"});
    auto c = std::make_unique<Clip>();
    c->file = label;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        Fail(where + ".name", "a clip needs a name");
    c->name = j["name"].get<std::string>();
    std::string at = "clip '" + c->name + "'";
    if (!j.contains("length")) Fail(at + ".length", "a clip needs a length in seconds");
    c->length = Number(j["length"], at + ".length");
    if (c->length < 0) Fail(at + ".length", "cannot be negative");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) Fail(at + ".loop", "expected true or false");
        c->loop = j["loop"].get<bool>();
    }
    if (j.contains("relative")) {
        if (!j["relative"].is_boolean()) Fail(at + ".relative", "expected true or false");
        c->relative = j["relative"].get<bool>();
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) Fail(at + ".tracks", "expected a list");
        for (size_t i = 0; i < j["tracks"].size(); ++i)
            c->tracks.push_back(ReadTrack(j["tracks"][i], at + ".tracks[" + std::to_string(i) + "]"));
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) Fail(at + ".events", "expected a list of {\"time\", \"op\"}");
        for (size_t i = 0; i < j["events"].size(); ++i) {
            std::string ew = at + ".events[" + std::to_string(i) + "]";
            const json& e = j["events"][i];
            if (!e.is_object()) Fail(ew, "an event is {\"time\": seconds, \"op\": \"Name\"}");
            CheckKeys(e, ew, {"time", "op"});
            ClipEvent ev;
            if (!e.contains("time")) Fail(ew + ".time", "an event needs a time");
            ev.time = Number(e["time"], ew + ".time");
            if (ev.time < 0 || ev.time > c->length) Fail(ew + ".time", "must lie within the clip's length");
            if (!e.contains("op") || !e["op"].is_string() || e["op"].get<std::string>().empty())
                Fail(ew + ".op", "an event needs an operation name");
            ev.op = e["op"].get<std::string>();
            c->events.push_back(ev);
        }
        std::stable_sort(c->events.begin(), c->events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    return c;
}

std::unique_ptr<AnimatorController> ReadController(const json& j, const std::string& where, const std::string& label) {
    if (!j.is_object()) Fail(where, "an animator set-up is {\"name\": ..., \"states\": [...], \"transitions\": [...]}");
    CheckKeys(j, where, {"name", "default", "states", "parameters", "transitions"});
    auto a = std::make_unique<AnimatorController>();
    a->file = label;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        Fail(where + ".name", "an animator set-up needs a name");
    a->name = j["name"].get<std::string>();
    std::string at = "animator '" + a->name + "'";
    if (!j.contains("states") || !j["states"].is_array()) Fail(at + ".states", "expected a list of state names");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        std::string sw = at + ".states[" + std::to_string(i) + "]";
        const json& s = j["states"][i];
        AnimatorState st;
        if (s.is_string()) {
            st.name = s.get<std::string>();
        } else if (s.is_object()) {
            CheckKeys(s, sw, {"name", "clip", "speed"});
            if (!s.contains("name") || !s["name"].is_string()) Fail(sw + ".name", "a state needs a name");
            st.name = s["name"].get<std::string>();
            if (s.contains("clip")) {
                if (!s["clip"].is_string()) Fail(sw + ".clip", "expected a clip name");
                st.clipName = s["clip"].get<std::string>();
            }
            if (s.contains("speed")) st.speed = Number(s["speed"], sw + ".speed");
        } else {
            Fail(sw, "a state is a clip name or {\"name\", \"clip\", \"speed\"}");
        }
        if (st.name.empty() || st.name == "any") Fail(sw, "a state needs a name (and \"any\" is taken)");
        if (a->FindState(st.name)) Fail(sw, "state '" + st.name + "' is listed twice");
        a->states.push_back(st);
    }
    if (j.contains("default")) {
        if (!j["default"].is_string() || !a->FindState(j["default"].get<std::string>()))
            Fail(at + ".default", "expected the name of one of its states");
        a->defaultState = j["default"].get<std::string>();
    }
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) Fail(at + ".parameters", "expected {\"name\": true|false, ...}");
        for (auto it = j["parameters"].begin(); it != j["parameters"].end(); ++it) {
            if (!it.value().is_boolean()) Fail(at + ".parameters." + it.key(), "expected true or false");
            a->parameters.emplace_back(it.key(), it.value().get<bool>());
        }
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) Fail(at + ".transitions", "expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            std::string tw = at + ".transitions[" + std::to_string(i) + "]";
            const json& t = j["transitions"][i];
            if (!t.is_object()) Fail(tw, "a transition is {\"from\", \"to\", \"when\", \"exitTime\", \"fade\"}");
            CheckKeys(t, tw, {"from", "to", "when", "exitTime", "fade"});
            AnimatorTransition tr;
            if (!t.contains("from") || !t["from"].is_string()) Fail(tw + ".from", "expected a state name or \"any\"");
            tr.from = t["from"].get<std::string>();
            if (tr.from != "any" && !a->FindState(tr.from)) Fail(tw + ".from", "no state '" + tr.from + "'");
            if (!t.contains("to") || !t["to"].is_string()) Fail(tw + ".to", "expected a state name");
            tr.to = t["to"].get<std::string>();
            if (!a->FindState(tr.to)) Fail(tw + ".to", "no state '" + tr.to + "'");
            if (t.contains("when")) {
                if (!t["when"].is_object()) Fail(tw + ".when", "expected {\"parameter\": true|false, ...}");
                for (auto it = t["when"].begin(); it != t["when"].end(); ++it) {
                    if (!it.value().is_boolean()) Fail(tw + ".when." + it.key(), "expected true or false");
                    tr.when.emplace_back(it.key(), it.value().get<bool>());
                }
            }
            if (t.contains("exitTime")) {
                tr.exitTime = Number(t["exitTime"], tw + ".exitTime");
                if (tr.exitTime < 0) Fail(tw + ".exitTime", "cannot be negative");
            }
            if (t.contains("fade")) {
                tr.fade = Number(t["fade"], tw + ".fade");
                if (tr.fade < 0) Fail(tw + ".fade", "cannot be negative");
            }
            if (tr.when.empty() && tr.exitTime < 0) Fail(tw, "a transition needs \"when\" or \"exitTime\"");
            a->transitions.push_back(tr);
        }
    }
    return a;
}

}  // namespace

ClipLibrary::ClipLibrary(Scene& scene) : Service(scene) {}
ClipLibrary::~ClipLibrary() = default;

void ClipLibrary::ParseFile(std::string_view text, const std::string& label, std::vector<std::unique_ptr<Clip>>& clips,
                            std::vector<std::unique_ptr<AnimatorController>>& controllers) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(label + ": not valid JSON: " + e.what());
    }
    try {
        if (!j.is_object()) Fail("top level", "expected {\"clips\": [...], \"animators\": [...]}");
        CheckKeys(j, "top level", {"clips", "animators"});
        if (j.contains("clips")) {
            if (!j["clips"].is_array()) Fail("clips", "expected a list");
            for (size_t i = 0; i < j["clips"].size(); ++i)
                clips.push_back(ReadClip(j["clips"][i], "clips[" + std::to_string(i) + "]", label));
        }
        if (j.contains("animators")) {
            if (!j["animators"].is_array()) Fail("animators", "expected a list");
            for (size_t i = 0; i < j["animators"].size(); ++i)
                controllers.push_back(ReadController(j["animators"][i], "animators[" + std::to_string(i) + "]", label));
        }
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(label + ": " + e.what());
    }
}

void ClipLibrary::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    std::filesystem::path folder = scene().options().contentFolder;
    if (folder.empty()) folder = ContentLibrary::DefaultFolder();
    folder /= "clips";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same order, so the same file wins a clash
    for (auto& path : files) {
        std::string label = "clips/" + path.filename().string();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::unique_ptr<Clip>> clips;
        std::vector<std::unique_ptr<AnimatorController>> controllers;
        try {
            ParseFile(text.str(), label, clips, controllers);
        } catch (const std::runtime_error& e) {
            errors_.push_back(e.what());
            scene().log().Error(e.what());
            continue;
        }
        for (auto& c : clips) {
            if (auto it = clips_.find(c->name); it != clips_.end()) {
                std::string msg = label + ": clip '" + c->name + "' is already defined in " + it->second->file;
                errors_.push_back(msg);
                scene().log().Error(msg);
                continue;
            }
            std::string name = c->name;
            clips_.emplace(std::move(name), std::move(c));
        }
        for (auto& a : controllers) {
            if (auto it = controllers_.find(a->name); it != controllers_.end()) {
                std::string msg = label + ": animator '" + a->name + "' is already defined in " + it->second->file;
                errors_.push_back(msg);
                scene().log().Error(msg);
                continue;
            }
            std::string name = a->name;
            controllers_.emplace(std::move(name), std::move(a));
        }
    }
    // States find their clips once everything is read, so set-ups may live in any file.
    for (auto& [name, a] : controllers_)
        for (AnimatorState& s : a->states) s.clip = FindClip(s.clipName.empty() ? s.name : s.clipName);
}

const Clip* ClipLibrary::FindClip(std::string_view name) {
    EnsureLoaded();
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

bool ClipLibrary::AddClip(std::unique_ptr<Clip> clip) {
    EnsureLoaded();
    if (clips_.count(clip->name)) return false;
    const Clip* added = clip.get();
    clips_.emplace(clip->name, std::move(clip));
    // A set-up may play a model's clip: its state finds the clip when the model is read.
    for (auto& [name, a] : controllers_)
        for (AnimatorState& s : a->states)
            if (!s.clip && (s.clipName.empty() ? s.name : s.clipName) == added->name) s.clip = added;
    return true;
}

const AnimatorController* ClipLibrary::FindController(std::string_view name) {
    EnsureLoaded();
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& ClipLibrary::errors() {
    EnsureLoaded();
    return errors_;
}

} // namespace pt
