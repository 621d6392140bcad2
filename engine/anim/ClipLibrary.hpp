#pragma once
// The scene's animation assets: every *.json file under <content>/clips/, read once on first use
// and kept for the scene's life (players hold pointers into it).
//
// A file holds clips, animator set-ups, or both:
//
//   {
//     "clips": [
//       {"name": "walk", "length": 1.0, "loop": true, "relative": false,
//        "tracks": [
//          {"part": "LegFL", "rotation": [[0, [20, 0, 0]], [0.5, [-20, 0, 0]], [1, [20, 0, 0]]]},
//          {"part": ".", "position": [[0, [0, 0, 0]], [0.5, [0, 0.05, 0]], [1, [0, 0, 0]]]},
//          {"part": "Tail", "scale": [[0, [1, 1, 1]], [1, [1, 1.2, 1]]]}
//        ],
//        "events": [{"time": 0.5, "op": "Step"}]}
//     ],
//     "animators": [
//       {"name": "Kitten", "default": "idle",
//        "states": ["idle", {"name": "walk", "speedParameter": "walkRate"},
//                   {"name": "run", "clip": "KittenRun", "speed": 1.5}, "attack"],
//        "parameters": {"walk": false, "run": false, "walkRate": 1, "tired": 0},
//        "transitions": [
//          {"from": "any", "to": "run", "when": {"run": true}},
//          {"from": "idle", "to": "walk", "when": {"walk": true}, "fade": 0.2},
//          {"from": "walk", "to": "idle", "when": {"walk": false}},
//          {"from": "run", "to": "walk", "when": {"tired": {"greater": 0.8}}},
//          {"from": "attack", "to": "idle", "exitTime": 1}
//        ]}
//     ]
//   }
//
// A parameter is a bool (declared true or false) or a float (declared with a number). A state's
// "speedParameter" names a float parameter that multiplies its "speed" every frame (a gait's
// rate set from the ground speed); a transition tests a bool against true or false and a float
// with {"greater": x} or {"less": x}. A set-up that names a parameter it does not declare, or one
// of the other type, is a broken file.
//
// With "relative" set, keys are offsets from each part's rest pose (the pose it had when the
// player first bound it): position added, rotation applied after the rest rotation, scale
// multiplied. A state plays the clip of its own name, or the one its "clip" names. Track keys are [time, [x, y, z]]; rotation keys are Euler degrees (pitch, yaw, roll). A track
// names one property of one part: "part" plus exactly one of "position", "rotation", "scale".
// Clip and animator names are unique across the folder. A broken file is reported once on the
// log with its file name and the key at fault, and none of its clips or set-ups are used.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/Clip.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

// One file of content/clips/ as read: its clips and set-ups, or why it is broken (then it gives
// none). Messages and the clips' and set-ups' `file` name it "clips/<name>".
struct ClipFile {
    std::string name;  // "kitten_clips.json"
    std::vector<std::unique_ptr<Clip>> clips;
    std::vector<std::unique_ptr<AnimatorController>> controllers;
    std::string error;
};
using ClipFiles = std::vector<ClipFile>;
// Every *.json file of contentFolder/clips/, in the order of their names, each read and parsed
// once: the scene reader's catalogue and the scene's clip library both take them from here.
// Empty without a content folder or a clips folder.
std::shared_ptr<const ClipFiles> ReadClipFiles(const std::filesystem::path& contentFolder);

class ClipLibrary : public Service {
public:
    explicit ClipLibrary(Scene& scene);
    ~ClipLibrary() override;

    // nullptr when there is no clip of that name.
    const Clip* FindClip(std::string_view name);
    const AnimatorController* FindController(std::string_view name);
    // Adds a clip read from elsewhere (a model file's own clips); false when the name is taken.
    bool AddClip(std::unique_ptr<Clip> clip);
    // Problems met while reading the folder, one line each (also on the log).
    const std::vector<std::string>& errors();
    // The folder's files as the scene reader has read them already (for this scene's content
    // folder), so they are not parsed again; used when the library is first asked, unless it
    // has read the folder already.
    void Adopt(std::shared_ptr<const ClipFiles> files);

    // Clip players and animators ask, when they are made, for their clips' playback to be made
    // ahead (PoseMixer::MakeAhead): fn is called on them as the next frame begins, when every
    // object of their scene is there (a model's parts come with its renderer's creation).
    using MakeAheadFn = void (*)(Component&);
    void MakeAheadSoon(Component& c, MakeAheadFn fn);
    void OnInputPhase() override;

    // Reads one file's text into clips and set-ups; throws std::runtime_error naming label and the
    // key at fault. For tests and the folder reader.
    static void ParseFile(std::string_view text, const std::string& label, std::vector<std::unique_ptr<Clip>>& clips,
                          std::vector<std::unique_ptr<AnimatorController>>& controllers);

private:
    void EnsureLoaded();

    bool loaded_ = false;
    std::shared_ptr<const ClipFiles> adopted_;
    std::vector<std::string> errors_;
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips_;
    std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers_;
    std::vector<std::pair<Ref<Component>, MakeAheadFn>> ahead_;
};

} // namespace pt
