#pragma once
// The state-machine animator on a model object. Its states are named after clips; bool
// parameters ("walk", "run", "throw" ...) drive the transitions of its set-up, and Play jumps
// straight to a state by name. The set-up comes from content: `controller` names an animator
// set-up in content/clips/ (see ClipLibrary.hpp for the file format).
//
// Parameters are found by name once and set by id after: code keeps an AnimatorParameter (which
// finds its id on first use with an animator) and content's SetBool bindings are checked against
// the set-up when the scene is read. A parameter the set-up does not declare is an error where it
// is set, and no parameter is made up; an animator without a set-up has none.
//
// Without a set-up the animator still keeps its current state, and plays the clip of that name
// from the clip library when there is one: enough for a model with one or two states.
//
// The pose is written in the late update (after every per-frame update, routine and delayed
// call of the frame), so a parameter set or a state played in this frame shows in this frame.
// Time is game time times `speed` times the state's speed; at time scale 0 nothing moves and no
// event fires.
//
// Animation events call their operation on every component of `eventTarget` that has it, or of
// the model object when `eventTarget` is empty. The operations are found once, when the animator
// starts (for the clips of its set-up) or when a clip played by name first fires the event; an
// event that no component there has is an error on the log then, not at each firing.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/PoseMixer.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

template <class T>
class TypeBuilder;
struct AnimatorController;

class Animator : public Component {
public:
    // ---- content fields
    AnimatorSetupRef controller; // an animator set-up in content/clips/; "" = none
    float speed = 1;            // overall playback speed
    ObjectHandle eventTarget;   // where animation events call their operation; empty = this object
    std::string state;          // state to enter at start; "" = the set-up's default

    static void Describe(TypeBuilder<Animator>& t);

    // ---- operations
    // Jumps to the state (no restart when it is already the current state).
    void Play(std::string_view stateName);
    // The id of a parameter of the set-up; -1, with an error on the log naming `setter` (where
    // the parameter is set) and the name, when the set-up does not declare it.
    int ParameterId(std::string_view parameter, std::string_view setter = "SetBool");
    // By id (the parameter's place in the set-up's list, as content binds it when it is read);
    // -1 (a parameter that was not found) changes nothing and reads false.
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    // By name, for content's bindings and tests: one look-up, then as by id.
    void SetBool(std::string_view parameter, bool value);
    // false for a parameter the set-up does not declare.
    bool GetBool(std::string_view parameter) const;
    const std::string& currentState() const { return current_; }
    // Time of the current state over its clip's length (passes counted for a looping clip).
    float normalizedTime() const;

    // For tests and tools.
    const PoseMixer& mixer() const { return mixer_; }
    const AnimatorController* setup() const { return setup_; }

    void OnStart() override;
    void OnLateUpdate() override;

private:
    void PlayByName(std::string stateName) { Play(stateName); }
    void SetBoolOp(std::string parameter, bool value) { SetBool(parameter, value); }
    void EnterState(std::string_view name, float fade);
    void Bind();
    void FireEvent(const ClipInstance& c, const ClipEvent& e);
    // The operations an event calls, found on the event target; an error when there is none.
    struct BoundEvent {
        const ClipEvent* event = nullptr;
        std::vector<std::pair<Ref<Component>, const Operation*>> calls;
    };
    const BoundEvent& BindEvent(const ClipEvent& e);
    std::vector<BoundEvent> events_;
    bool eventsBound_ = false;

    std::string current_;
    int currentId_ = -1;        // the current state's place among the set-up's states
    std::vector<char> params_;  // by parameter id, as the set-up lists them
    const AnimatorController* setup_ = nullptr;
    PoseMixer mixer_;
    bool bound_ = false;
    std::vector<std::string> reported_;  // problems already on the log
};

// A parameter that code sets every frame, named once: its id is found the first time it is used
// with an animator (an error on the log there when the set-up lacks it) and used after.
class AnimatorParameter {
public:
    explicit AnimatorParameter(std::string name) : name_(std::move(name)) {}
    void Set(Animator& animator, bool value) { animator.SetBool(Id(animator), value); }
    bool Get(Animator& animator) { return animator.GetBool(Id(animator)); }
    const std::string& name() const { return name_; }

private:
    int Id(Animator& animator) {
        if (&animator != for_) {
            for_ = &animator;
            id_ = animator.ParameterId(name_);
        }
        return id_;
    }
    std::string name_;
    const Animator* for_ = nullptr;
    int id_ = -1;
};

// Registers Animator and ClipPlayer.
void RegisterAnimComponents(ComponentRegistry& registry);

} // namespace pt
