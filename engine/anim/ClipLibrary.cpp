/*
 * Turns the JSON files of the content's clips folder into clips and animator set-ups, and serves
 * both by name. ReadClipFiles parses the folder without needing a scene; its result is handed over
 * through Adopt, or the library calls it itself at the first look-up. EnsureLoaded then copies
 * everything into the library's own maps and only afterwards points each state at its clip.
 * Parsing is strict: an unknown key or wrong shape throws with the path to the spot, and that
 * file's content is dropped while the other files still load. Models add clips later through
 * AddClip, which fills states still lacking one.
 */
#include "engine/anim/ClipLibrary.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/runtime/ContentValue.hpp"
#include "engine/runtime/Object.hpp"


namespace pt {

namespace {

// Each reader extends `where` as it goes deeper and ParseFile puts the file in front, so a message
// reads like "clips/a.json: clip 'walk'.tracks[0].rotation[2]: key times must increase". It never
// returns, so the code after a check may rely on what was checked.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

// A number written as a string, such as "1.5", is refused, not converted.
float Number(const ContentValue& j, const std::string& where) {
    if (!j.IsNumber()) Fail(where, "expected a number");
    return static_cast<float>(j.AsNumber());
}

Vec3 ReadVec3(const ContentValue& j, const std::string& where) {
    if (!j.IsList() || j.size() != 3) Fail(where, "expected [x, y, z]");
    return {Number(j[0], where + "[0]"), Number(j[1], where + "[1]"), Number(j[2], where + "[2]")};
}

// Most keys are optional, so a misspelt one would otherwise go unnoticed and leave its default:
// "lop" for "loop" would quietly give a one-shot clip.
void CheckKeys(const ContentValue& j, const std::string& where, std::initializer_list<const char*> allowed) {
    j.ForEach([&](const std::string& key, const ContentValue&) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; }))
            Fail(where, "unknown key \"" + key + "\"");
    });
}

// A track without "part" keeps an empty path, which stands for the model itself.
ClipTrack ReadTrack(const ContentValue& j, const std::string& where) {
    if (!j.IsRecord()) Fail(where, "a track is {\"part\": ..., \"position\"|\"rotation\"|\"scale\": [[time, [x, y, z]], ...]}");
    CheckKeys(j, where, {"part", "position", "rotation", "scale"});
    ClipTrack t;
    if (j.Has("part")) {
        if (!j["part"].IsString()) Fail(where + ".part", "expected a part path");
        t.part = j["part"].AsString();
    }
    // Counts how many of the three properties are present, with `key` left on the last one found.
    // Past the n == 1 check `key` is therefore the only one, and not null when the path below is
    // built from it.
    const char* key = nullptr;
    int n = 0;
    for (const char* k : {"position", "rotation", "scale"})
        if (j.Has(k)) key = k, ++n;
    if (n != 1) Fail(where, "a track animates exactly one of \"position\", \"rotation\", \"scale\"");
    std::string kw = where + "." + key;
    t.property = std::string(key) == "position" ? TrackProperty::Position
                 : std::string(key) == "rotation" ? TrackProperty::Rotation
                                                  : TrackProperty::Scale;
    const ContentValue& keys = j[key];
    if (!keys.IsList() || keys.size() == 0) Fail(kw, "expected a list of keys [time, [x, y, z]]");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kwi = kw + "[" + std::to_string(i) + "]";
        const ContentValue& k = keys[i];
        if (!k.IsList() || k.size() != 2) Fail(kwi, "a key is [time, [x, y, z]]");
        float time = Number(k[0], kwi + "[0]");
        // Sampling finds its key pair with a binary search over the times, so they must be in
        // order. The comparison is made on the narrowed floats: two times that differ only beyond
        // float precision count as equal and are refused. Since every later key exceeds the one
        // before, only the first key can fail the negative test below.
        if (!t.times.empty() && time <= t.times.back()) Fail(kwi, "key times must increase");
        if (time < 0) Fail(kwi, "a key time cannot be negative");
        Vec3 v = ReadVec3(k[1], kwi + "[1]");
        t.times.push_back(time);
        // Exactly one of the two lists grows with `times`, entry for entry, because sampling uses
        // an index found in `times` directly on it. Euler angles are turned to quaternions here so
        // that no sampling has to do it.
        if (t.property == TrackProperty::Rotation) t.rotations.push_back(Quat::Euler(v));
        else t.values.push_back(v);
    }
    return t;
}

// Until the name is known, errors give the clip's position in the file ("clips[3]"); after that
// they give its name. The label stays in the clip so that a later clash can say where the first
// definition came from.
std::unique_ptr<Clip> ReadClip(const ContentValue& j, const std::string& where, const std::string& label) {
    if (!j.IsRecord()) Fail(where, "a clip is {\"name\": ..., \"length\": ..., \"tracks\": [...]}");
    CheckKeys(j, where, {"name", "length", "loop", "relative", "tracks", "events"});
    auto c = std::make_unique<Clip>();
    c->file = label;
    if (!j.Has("name") || !j["name"].IsString() || j["name"].AsString().empty())
        Fail(where + ".name", "a clip needs a name");
    c->name = j["name"].AsString();
    std::string at = "clip '" + c->name + "'";
    if (!j.Has("length")) Fail(at + ".length", "a clip needs a length in seconds");
    c->length = Number(j["length"], at + ".length");
    // Zero is accepted; the range check on events then leaves time 0 as their only possible place.
    if (c->length < 0) Fail(at + ".length", "cannot be negative");
    if (j.Has("loop")) {
        if (!j["loop"].IsBool()) Fail(at + ".loop", "expected true or false");
        c->loop = j["loop"].AsBool();
    }
    if (j.Has("relative")) {
        if (!j["relative"].IsBool()) Fail(at + ".relative", "expected true or false");
        c->relative = j["relative"].AsBool();
    }
    if (j.Has("tracks")) {
        if (!j["tracks"].IsList()) Fail(at + ".tracks", "expected a list");
        for (size_t i = 0; i < j["tracks"].size(); ++i)
            c->tracks.push_back(ReadTrack(j["tracks"][i], at + ".tracks[" + std::to_string(i) + "]"));
    }
    if (j.Has("events")) {
        if (!j["events"].IsList()) Fail(at + ".events", "expected a list of {\"time\", \"op\"}");
        for (size_t i = 0; i < j["events"].size(); ++i) {
            std::string ew = at + ".events[" + std::to_string(i) + "]";
            const ContentValue& e = j["events"][i];
            if (!e.IsRecord()) Fail(ew, "an event is {\"time\": seconds, \"op\": \"Name\"}");
            CheckKeys(e, ew, {"time", "op"});
            ClipEvent ev;
            if (!e.Has("time")) Fail(ew + ".time", "an event needs a time");
            ev.time = Number(e["time"], ew + ".time");
            // Both ends are included: in a clip of length 1.2 an event at 1.2 is accepted and one
            // at 1.3 is not.
            if (ev.time < 0 || ev.time > c->length) Fail(ew + ".time", "must lie within the clip's length");
            if (!e.Has("op") || !e["op"].IsString() || e["op"].AsString().empty())
                Fail(ew + ".op", "an event needs an operation name");
            ev.op = e["op"].AsString();
            c->events.push_back(ev);
        }
        // The file may list events in any order, while the clip promises them sorted by time. The
        // stable sort keeps events of equal time in the order they were written.
        std::stable_sort(c->events.begin(), c->events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    return c;
}

// A condition of a transition on one parameter: true or false for a bool, {"greater": x} or
// {"less": x} for a float.
AnimatorCondition ReadCondition(const AnimatorController& a, const std::string& key, const ContentValue& value, const std::string& where) {
    // A transition can only test a parameter the set-up declares: a misspelt one would otherwise
    // never be set and the transition never taken.
    const int id = a.ParameterId(key);
    if (id < 0) Fail(where, "the set-up declares no parameter '" + key + "'");
    AnimatorCondition c;
    c.parameter = id;
    // A bool condition leaves the test at its default, Is, and stores 1 or 0 to compare with.
    if (a.parameters[static_cast<size_t>(id)].type == ParameterType::Bool) {
        if (!value.IsBool()) Fail(where, "'" + key + "' is a bool parameter: expected true or false");
        c.value = value.AsBool() ? 1.0f : 0.0f;
        return c;
    }
    const char* shape = "' is a float parameter: expected {\"greater\": number} or {\"less\": number}";
    // One bound per condition: {"greater": 1, "less": 5} is refused here because it has two
    // entries.
    if (!value.IsRecord() || value.size() != 1) Fail(where, "'" + key + shape);
    // The return inside the callback leaves only the callback, so this flag carries out whether
    // the single key was a known one; {"equal": 2} passes the size check and is caught by it. With
    // {"greater": 0.5} the condition fails at exactly 0.5 and holds at 0.6.
    bool known = false;
    value.ForEach([&](const std::string& test, const ContentValue& bound) {
        if (test != "greater" && test != "less") return;
        known = true;
        c.test = test == "greater" ? AnimatorCondition::Test::Greater : AnimatorCondition::Test::Less;
        c.value = Number(bound, where + "." + test);
    });
    if (!known) Fail(where, "'" + key + shape);
    return c;
}

// The order of the sections matters, since names become ids against lists that are already filled:
// parameters, then states, then the default and the transitions. Clips are not looked up here;
// each state's clip stays null until the library binds it.
std::unique_ptr<AnimatorController> ReadController(const ContentValue& j, const std::string& where, const std::string& label) {
    if (!j.IsRecord()) Fail(where, "an animator set-up is {\"name\": ..., \"states\": [...], \"transitions\": [...]}");
    CheckKeys(j, where, {"name", "default", "states", "parameters", "transitions"});
    auto a = std::make_unique<AnimatorController>();
    a->file = label;
    if (!j.Has("name") || !j["name"].IsString() || j["name"].AsString().empty())
        Fail(where + ".name", "an animator set-up needs a name");
    a->name = j["name"].AsString();
    std::string at = "animator '" + a->name + "'";
    // Parameters first: states and transitions name them.
    if (j.Has("parameters")) {
        if (!j["parameters"].IsRecord()) Fail(at + ".parameters", "expected {\"name\": true|false|number, ...}");
        j["parameters"].ForEach([&](const std::string& key, const ContentValue& value) {
            AnimatorParameterDecl p;
            p.name = key;
            // The kind of JSON value decides the parameter's type: false declares a bool that
            // starts at 0, while 0 declares a float that starts at 0. Later conditions and speed
            // parameters are checked against this type.
            if (value.IsBool()) {
                p.initial = value.AsBool() ? 1.0f : 0.0f;
            } else if (value.IsNumber()) {
                p.type = ParameterType::Float;
                p.initial = Number(value, at + ".parameters." + key);
            } else {
                Fail(at + ".parameters." + key, "expected true or false (a bool parameter) or a number (a float one)");
            }
            a->parameters.push_back(p);
        });
    }
    if (!j.Has("states") || !j["states"].IsList()) Fail(at + ".states", "expected a list of state names");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        std::string sw = at + ".states[" + std::to_string(i) + "]";
        const ContentValue& s = j["states"][i];
        AnimatorState st;
        // The short form "walk" sets only the name; with clipName left empty, the state plays the
        // clip that shares its name.
        if (s.IsString()) {
            st.name = s.AsString();
        } else if (s.IsRecord()) {
            CheckKeys(s, sw, {"name", "clip", "speed", "speedParameter"});
            if (!s.Has("name") || !s["name"].IsString()) Fail(sw + ".name", "a state needs a name");
            st.name = s["name"].AsString();
            if (s.Has("clip")) {
                if (!s["clip"].IsString()) Fail(sw + ".clip", "expected a clip name");
                st.clipName = s["clip"].AsString();
            }
            if (s.Has("speed")) st.speed = Number(s["speed"], sw + ".speed");
            if (s.Has("speedParameter")) {
                std::string pw = sw + ".speedParameter";
                if (!s["speedParameter"].IsString()) Fail(pw, "expected the name of a float parameter");
                st.speedParameter = s["speedParameter"].AsString();
                // The animator multiplies the state's speed by this parameter's value every frame,
                // so speed 1.5 with the parameter at 0.8 plays at 1.2.
                st.speedParameterId = a->ParameterId(st.speedParameter);
                if (st.speedParameterId < 0) Fail(pw, "the set-up declares no parameter '" + st.speedParameter + "'");
                if (a->parameters[static_cast<size_t>(st.speedParameterId)].type != ParameterType::Float)
                    Fail(pw, "'" + st.speedParameter + "' is a bool parameter; a speed needs a float one");
            }
        } else {
            Fail(sw, "a state is a clip name or {\"name\", \"clip\", \"speed\", \"speedParameter\"}");
        }
        // "any" in a transition's "from" means every state, so a state of that name could not be
        // told apart there.
        if (st.name.empty() || st.name == "any") Fail(sw, "a state needs a name (and \"any\" is taken)");
        // StateId returns the first match, so a second state of the same name could never be
        // reached by name.
        if (a->FindState(st.name)) Fail(sw, "state '" + st.name + "' is listed twice");
        a->states.push_back(st);
    }
    // Without this key the default stays empty, and the animator starts in the first state of the
    // list.
    if (j.Has("default")) {
        if (!j["default"].IsString() || !a->FindState(j["default"].AsString()))
            Fail(at + ".default", "expected the name of one of its states");
        a->defaultState = j["default"].AsString();
    }
    if (j.Has("transitions")) {
        if (!j["transitions"].IsList()) Fail(at + ".transitions", "expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            std::string tw = at + ".transitions[" + std::to_string(i) + "]";
            const ContentValue& t = j["transitions"][i];
            if (!t.IsRecord()) Fail(tw, "a transition is {\"from\", \"to\", \"when\", \"exitTime\", \"fade\"}");
            CheckKeys(t, tw, {"from", "to", "when", "exitTime", "fade"});
            AnimatorTransition tr;
            if (!t.Has("from") || !t["from"].IsString()) Fail(tw + ".from", "expected a state name or \"any\"");
            tr.from = t["from"].AsString();
            tr.fromState = tr.from == "any" ? -1 : a->StateId(tr.from);
            // The id -1 means both "any" and "not found", so the name has to be tested as well.
            if (tr.from != "any" && tr.fromState < 0) Fail(tw + ".from", "no state '" + tr.from + "'");
            if (!t.Has("to") || !t["to"].IsString()) Fail(tw + ".to", "expected a state name");
            tr.to = t["to"].AsString();
            tr.toState = a->StateId(tr.to);
            if (tr.toState < 0) Fail(tw + ".to", "no state '" + tr.to + "'");
            if (t.Has("when")) {
                if (!t["when"].IsRecord()) Fail(tw + ".when", "expected {\"parameter\": condition, ...}");
                t["when"].ForEach([&](const std::string& key, const ContentValue& value) {
                    tr.when.push_back(ReadCondition(*a, key, value, tw + ".when." + key));
                });
            }
            if (t.Has("exitTime")) {
                tr.exitTime = Number(t["exitTime"], tw + ".exitTime");
                // Inside the set-up a negative value means that there is no exit time, so the file
                // may not write one.
                if (tr.exitTime < 0) Fail(tw + ".exitTime", "cannot be negative");
            }
            if (t.Has("fade")) {
                tr.fade = Number(t["fade"], tw + ".fade");
                // Zero is accepted and makes a cut: the entered state gets full weight at once and
                // the others stop playing.
                if (tr.fade < 0) Fail(tw + ".fade", "cannot be negative");
            }
            // An empty condition list counts as fulfilled, so with no exit time either, the
            // transition would be taken at the first update in its "from" state.
            if (tr.when.empty() && tr.exitTime < 0) Fail(tw, "a transition needs \"when\" or \"exitTime\"");
            // File order is priority: the animator takes the first transition that fits and skips
            // the rest for that frame.
            a->transitions.push_back(tr);
        }
    }
    return a;
}

}  // namespace

ClipLibrary::ClipLibrary(Scene& scene) : Service(scene) {}
ClipLibrary::~ClipLibrary() = default;

// Results are appended to the caller's lists as they are read, so after a throw the lists still
// hold whatever came before the error, and the caller has to discard it.
void ClipLibrary::ParseFile(std::string_view text, const std::string& label, std::vector<std::unique_ptr<Clip>>& clips,
                            std::vector<std::unique_ptr<AnimatorController>>& controllers) {
    // Kept outside the try block because this error already names the label, which the handler
    // below would put in front a second time.
    auto doc = ParseContent(text, label);  // throws a ContentError naming label, line and column
    ContentValue j = doc->root();
    try {
        if (!j.IsRecord()) Fail("top level", "expected {\"clips\": [...], \"animators\": [...]}");
        CheckKeys(j, "top level", {"clips", "animators"});
        if (j.Has("clips")) {
            if (!j["clips"].IsList()) Fail("clips", "expected a list");
            for (size_t i = 0; i < j["clips"].size(); ++i)
                clips.push_back(ReadClip(j["clips"][i], "clips[" + std::to_string(i) + "]", label));
        }
        if (j.Has("animators")) {
            if (!j["animators"].IsList()) Fail("animators", "expected a list");
            for (size_t i = 0; i < j["animators"].size(); ++i)
                controllers.push_back(ReadController(j["animators"][i], "animators[" + std::to_string(i) + "]", label));
        }
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(label + ": " + e.what());
    }
}

// Uses neither scene nor log, so it can run before a library exists. The result is never null: a
// missing folder gives an empty list, and a file's failure is kept as text in its entry for
// EnsureLoaded to report.
std::shared_ptr<const ClipFiles> ReadClipFiles(const std::filesystem::path& contentFolder) {
    auto out = std::make_shared<ClipFiles>();
    if (contentFolder.empty()) return out;  // a world without content has no clips
    const std::filesystem::path folder = contentFolder / "clips";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return out;
    std::vector<std::filesystem::path> paths;
    // Subfolders are not entered; only files directly in the folder count.
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());  // the same order, so the same file wins a clash
    for (auto& path : paths) {
        ClipFile& f = out->emplace_back();
        f.name = path.filename().string();
        const std::string label = "clips/" + f.name;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        try {
            ClipLibrary::ParseFile(text.str(), label, f.clips, f.controllers);
        } catch (const std::runtime_error& e) {
            // A file counts as a whole or not at all: if its third clip is faulty, the two already
            // read are dropped too.
            f.clips.clear();
            f.controllers.clear();
            f.error = e.what();
        }
    }
    return out;
}

// Has an effect only before the first look-up; once the library is loaded the files are ignored. A
// null pointer leaves the library to read the folder itself.
void ClipLibrary::Adopt(std::shared_ptr<const ClipFiles> files) {
    if (!loaded_) adopted_ = std::move(files);
}

void ClipLibrary::EnsureLoaded() {
    if (loaded_) return;
    // Set before the work, because binding the states below calls FindClip, which comes back into
    // this method and would otherwise recurse without end.
    loaded_ = true;
    // Moving out of `adopted_` gives up the library's share, so the parsed files can be freed when
    // this method ends unless someone else still holds them.
    const std::shared_ptr<const ClipFiles> files = adopted_ ? std::move(adopted_) : ReadClipFiles(scene().options().contentFolder);
    // Copies: the set-ups' states are bound to this library's clips below, and models add theirs.
    for (const ClipFile& f : *files) {
        const std::string label = "clips/" + f.name;
        if (!f.error.empty()) {
            errors_.push_back(f.error);
            scene().log().Error(f.error);
            continue;
        }
        for (auto& c : f.clips) {
            // The first definition stays: if a.json and b.json both define "walk", the one in
            // b.json is logged and skipped, while the rest of b.json still loads.
            if (auto it = clips_.find(c->name); it != clips_.end()) {
                std::string msg = label + ": clip '" + c->name + "' is already defined in " + it->second->file;
                errors_.push_back(msg);
                scene().log().Error(msg);
                continue;
            }
            clips_.emplace(c->name, std::make_unique<Clip>(*c));
        }
        for (auto& a : f.controllers) {
            // Set-ups have a map of their own, so one may share its name with a clip.
            if (auto it = controllers_.find(a->name); it != controllers_.end()) {
                std::string msg = label + ": animator '" + a->name + "' is already defined in " + it->second->file;
                errors_.push_back(msg);
                scene().log().Error(msg);
                continue;
            }
            controllers_.emplace(a->name, std::make_unique<AnimatorController>(*a));
        }
    }
    // States find their clips once everything is read, so set-ups may live in any file.
    for (auto& [name, a] : controllers_)
        for (AnimatorState& s : a->states) s.clip = FindClip(s.clipName.empty() ? s.name : s.clipName);
}

// The library keeps ownership. Each clip is its own allocation, so the pointer stays valid as more
// clips are added.
const Clip* ClipLibrary::FindClip(std::string_view name) {
    EnsureLoaded();
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

// The content files are loaded first, so a clip defined there wins over a model's clip of the same
// name. On false the clip passed in is destroyed with the parameter.
bool ClipLibrary::AddClip(std::unique_ptr<Clip> clip) {
    EnsureLoaded();
    if (clips_.count(clip->name)) return false;
    // Taken before the move below, which leaves `clip` empty.
    const Clip* added = clip.get();
    clips_.emplace(clip->name, std::move(clip));
    // A set-up may play a model's clip: its state finds the clip when the model is read.
    for (auto& [name, a] : controllers_)
        for (AnimatorState& s : a->states)
            if (!s.clip && (s.clipName.empty() ? s.name : s.clipName) == added->name) s.clip = added;
    return true;
}

// An animator holds on to this pointer, and AddClip fills missing clips into the same object, so
// the animator's set-up gains them without another look-up.
const AnimatorController* ClipLibrary::FindController(std::string_view name) {
    EnsureLoaded();
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second.get();
}

// Loads first, so the list is complete even when nothing has been looked up yet.
const std::vector<std::string>& ClipLibrary::errors() {
    EnsureLoaded();
    return errors_;
}

// Only queues the call: an animator asks for this while it is being created, when its model's
// parts may not be there yet. OnInputPhase runs it.
void ClipLibrary::MakeAheadSoon(Component& c, MakeAheadFn fn) { ahead_.emplace_back(Ref<Component>(&c), fn); }

void ClipLibrary::OnInputPhase() {
    if (ahead_.empty()) return;
    // Taken by index: making one ahead may make no other, but a component removed meanwhile is
    // passed by (its reference is empty).
    for (size_t i = 0; i < ahead_.size(); ++i)
        if (Component* c = ahead_[i].first.Get()) ahead_[i].second(*c);
    // Each request is served once. The loop reads the size anew on each turn, so a request
    // appended during it has also run before the list is emptied.
    ahead_.clear();
}

} // namespace pt
