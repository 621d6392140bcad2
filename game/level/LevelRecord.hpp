#pragma once
// One level as its file holds it: content/scenes/levels/LevelNN.json carries the level's objects
// and, beside them, its "level" record: the id and slot, the root and spawn point, the briefing,
// the opening timeline, the briefing pan (StartCutScene) and the opening scene's cast
// (LongCutScene), the quest tracker's objectives, the coins a win awards, the selector's picture and
// the level's own rules (what the briefing's OK starts, the chase's watcher). The level controller
// and the quest tracker build their per-level lists from these records in id order when the scene
// is read; the level selector reads the same records' ids and pictures, without the levels' objects.
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Handle.hpp"
#include "game/level/LongCutScene.hpp"
#include "game/level/StartCutScene.hpp"
#include "game/objectives/QuestID.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Animator;
class AudioSource;
class Camera;
class Patrol;

// One step of a level's opening, played in order by the opening routine.
struct OpeningStep {
    enum class Kind { Show, Hide, Camera, Wait, Set, Sound, Source, Pan };

    std::string step;                      // show, hide, camera, wait, set, sound, source or pan
    std::vector<ObjectHandle> objects;     // show, hide: the objects switched on or off, in order
    std::vector<Ref<Camera>> cameras;      // camera: the scene cameras switched
    bool on = true;                        // camera: on or off; set: the parameter's value
    float seconds = 0;                     // wait
    std::vector<Ref<Animator>> animators;  // set: whose bool parameter is set
    std::string parameter;                 // set: the animator's bool parameter
    std::vector<int> parameterIds;         // set: its id in each animator's set-up, bound when the level is read
    std::vector<Ref<AudioSource>> sources; // source: the audio sources switched on
    // pan: the briefing camera pan starts; with tutorial, the first time the game is played the
    // tutorial pages come first (their last page starts it).
    bool tutorial = false;

    Kind kind = Kind::Wait;  // from step, when the level is read

    static void Describe(TypeBuilder<OpeningStep>& t);
    // The kind a step's name stands for; false when it names none.
    static bool KindOf(const std::string& step, Kind& kind);
};

// A countdown against the score that the briefing's OK starts: the banner and the number are shown
// for 4 s with the joystick hidden, then the time runs with a beep each second, and running out is
// a failure (the points win it).
struct TimeChallenge {
    int seconds = 0;     // the countdown's length, whole seconds
    std::string banner;  // over the number while it is announced

    static void Describe(TypeBuilder<TimeChallenge>& t);
};

struct LevelRecord {
    int id = -1;
    int slot = -1;            // index into the controller's Levels and PlayerSpawnPosition
    ObjectHandle root;        // the level's content, shown when it is played
    ObjectHandle spawn;       // where the kitten starts, with its facing
    std::string briefing;     // the briefing box's text
    std::vector<OpeningStep> opening;
    StartCutScene cutScene;   // "StartCutScene"
    LongCutScene longScene;   // "LongCutScene"
    QuestID objectives;
    int reward = 200;         // coins the success dialog adds to the balance read at level start
    SpriteRef picture;        // the level's button on the selector, once it is open (CLManager reads it)

    // What the briefing's OK starts besides play, and what the countdown's end stops.
    std::optional<float> rateUsAfter;            // the rate-us dialog, this many seconds later
    std::optional<TimeChallenge> timeChallenge;  // a countdown against the score
    bool attackButtons = false;                  // the bite and the pounce buttons are shown
    // The chase's watcher: NaughtyCat sets it after the kitten, the countdown running out stops
    // it (its animator's "throw", its patrol and its navigation agent).
    Ref<Patrol> watcher;

    static void Describe(TypeBuilder<LevelRecord>& t);
};

} // namespace pt
