/*
 * Supplies animation tests with one JSON text of clips and animator set-ups, and with a small
 * world to play them in. AnimWorld writes the text into its own content folder, opens a World on
 * that folder and builds a model with two child parts. A test then adds an animator or player,
 * lets frames or seconds pass, and reads the result from the parts' transforms. Events in the
 * clips call operations by name, and EventCounter turns those calls into numbers a test can
 * compare.
 */
#pragma once
// Clips and set-ups shared by the animation tests, and a world that reads them. Each clip moves
// one part in a way a test can read back exactly: "sway" slides Arm along x with the clip's time.
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "support/World.hpp"

namespace pt::test {

// ClipLibraryTests reads these entries by position and count, so inserting, moving or adding one
// means changing its indices and totals: clips[3] is nod, clips[4] tick, clips[6] bob. The events
// of tick stand out of time order, 0.25 before 0, which is what lets that test see them sorted.
inline const char* kTestClips = R"({
  "clips": [
    {"name": "sway", "length": 1, "loop": true,
     "tracks": [{"part": "Arm", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]},
    {"name": "hold", "length": 1, "loop": true,
     "tracks": [{"part": "Arm", "position": [[0, [0, 0, 5]]]}]},
    {"name": "wave", "length": 0.5,
     "tracks": [{"part": "Arm", "position": [[0, [0, 10, 0]]]}]},
    {"name": "nod", "length": 1, "loop": true,
     "tracks": [{"part": "Head", "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]},
    {"name": "tick", "length": 0.5, "loop": true,
     "events": [{"time": 0.25, "op": "Tock"}, {"time": 0, "op": "Tick"}]},
    {"name": "camera", "length": 2,
     "tracks": [{"part": ".", "position": [[0, [0, 0, 0]], [2, [0, 0, 20]]]}],
     "events": [{"time": 1.5, "op": "AfterFirstCamera"}]},
    {"name": "bob", "length": 1, "loop": true, "relative": true,
     "tracks": [{"part": "Arm", "position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]},
                {"part": "Arm", "scale": [[0, [2, 2, 2]]]},
                {"part": "Head", "rotation": [[0, [0, 30, 0]]]}]},
    {"name": "tail", "length": 1, "loop": true,
     "tracks": [{"part": "Tail", "scale": [[0, [1, 1, 1]]]}]}
  ],
  "animators": [
    {"name": "Walker", "default": "idle",
     "states": [{"name": "idle", "clip": "hold"}, {"name": "walk", "clip": "sway"},
                {"name": "run", "clip": "sway", "speed": 2}, {"name": "attack", "clip": "wave"}],
     "parameters": {"walk": false, "run": false, "throw": false},
     "transitions": [
       {"from": "any", "to": "run", "when": {"run": true}, "fade": 0},
       {"from": "idle", "to": "walk", "when": {"walk": true}, "fade": 0},
       {"from": "walk", "to": "idle", "when": {"walk": false}, "fade": 0},
       {"from": "run", "to": "walk", "when": {"run": false, "walk": true}, "fade": 0},
       {"from": "run", "to": "idle", "when": {"run": false, "walk": false}, "fade": 0},
       {"from": "attack", "to": "idle", "exitTime": 1, "fade": 0}
     ]},
    {"name": "Strider", "default": "stand",
     "states": [{"name": "stand", "clip": "hold"}, {"name": "stride", "clip": "sway", "speed": 0.5, "speedParameter": "pace"},
                {"name": "dash", "clip": "sway", "speedParameter": "pace"}],
     "parameters": {"pace": 1, "moving": false},
     "transitions": [
       {"from": "stand", "to": "stride", "when": {"moving": true, "pace": {"greater": 0.1}}, "fade": 0},
       {"from": "stride", "to": "dash", "when": {"pace": {"greater": 3}}, "fade": 0},
       {"from": "dash", "to": "stride", "when": {"pace": {"less": 2}}, "fade": 0},
       {"from": "any", "to": "stand", "when": {"moving": false}, "fade": 0}
     ]},
    {"name": "Camera", "states": ["camera"]}
  ]
})";

// Counts the operations animation events call.
class EventCounter : public Component {
public:
    int tick = 0, tock = 0, afterFirstCamera = 0;
    void Tick() { ++tick; }
    void Tock() { ++tock; }
    void AfterFirstCamera() { ++afterFirstCamera; }
    // Clip events find an operation by the name given here, so each must match an "op" string in
    // kTestClips exactly.
    static void Describe(TypeBuilder<EventCounter>& t) {
        t.Op("Tick", &EventCounter::Tick);
        t.Op("Tock", &EventCounter::Tock);
        t.Op("AfterFirstCamera", &EventCounter::AfterFirstCamera);
    }
};

// A world whose content folder holds the test clips, with a model "Model" that has parts
// "Arm" and "Head".
class AnimWorld {
public:
    AnimWorld() {
        // Runs again for every AnimWorld, several times within one looping test, so the registry
        // has to accept the same name repeatedly.
        Register<EventCounter>(ComponentRegistry::Default(), "EventCounter");
        content.Write("clips/test.json", kTestClips);
        world = std::make_unique<World>(content.path());
        // Tracks find their part by name, so these names must match the "part" entries. The clip
        // tail names a part this model lacks.
        model = world->scene().CreateObject("Model");
        arm = world->scene().CreateObject("Arm", model);
        head = world->scene().CreateObject("Head", model);
    }
    Scene& scene() { return world->scene(); }
    void Seconds(double s) { world->Seconds(s); }

    // Declared before world and so destroyed after it: the folder outlives the world that was
    // opened on its path.
    ContentFolder content;
    std::unique_ptr<World> world;
    // Borrowed from the scene, which world holds; they are usable only while those objects exist.
    Object* model = nullptr;
    Object* arm = nullptr;
    Object* head = nullptr;
};

} // namespace pt::test
