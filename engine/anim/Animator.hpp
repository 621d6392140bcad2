#pragma once
// The state-machine animator on a model object. Its states are named after clips; bool
// parameters ("walk", "run", "throw" ...) and float ones drive the transitions of its set-up, a
// float parameter can scale a state's playback speed (a gait's rate), and Play jumps straight to
// a state by name. The set-up comes from content: `controller` names an animator set-up in
// content/clips/ (see ClipLibrary.hpp for the file format).
//
// Parameters are found by name once and set by id after: code keeps an AnimatorParameter or an
// AnimatorFloat (which find their id on first use with an animator) and content's SetBool and
// SetFloat bindings are checked against the set-up when the scene is read. A parameter the set-up
// does not declare, or one of the other type, is an error where it is set, and no parameter is
// made up; an animator without a set-up has none. The states find their clips' playback once, when
// first entered; a frame reaches them by id.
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
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/PoseMixer.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

template <class T>
class TypeBuilder;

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
    // the parameter is set) and the name, when the set-up does not declare it or declares it of
    // the other type.
    int ParameterId(std::string_view parameter, std::string_view setter = "SetBool", ParameterType type = ParameterType::Bool);
    // By id (the parameter's place in the set-up's list, as content binds it when it is read);
    // -1 (a parameter that was not found) or an id of the other type changes nothing and reads
    // false or 0.
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetFloat(int id, float value);
    float GetFloat(int id) const;
    // By name, for content's bindings and tests: one look-up, then as by id.
    void SetBool(std::string_view parameter, bool value);
    void SetFloat(std::string_view parameter, float value);
    // false or 0 for a parameter the set-up does not declare with that type.
    bool GetBool(std::string_view parameter) const;
    float GetFloat(std::string_view parameter) const;
    const std::string& currentState() const { return current_; }
    // Time of the current state over its clip's length (passes counted for a looping clip).
    float normalizedTime() const;

    // For tests and tools.
    const PoseMixer& mixer() const { return mixer_; }
    const AnimatorController* setup() const { return setup_; }

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void PlayByName(std::string stateName) { Play(stateName); }
    void SetBoolOp(std::string parameter, bool value) { SetBool(parameter, value); }
    void SetFloatOp(std::string parameter, float value) { SetFloat(parameter, value); }
    bool Is(int id, ParameterType type) const;
    // Enters a state of the set-up by id, or (without a set-up, or for a name it lacks) by name.
    void EnterState(int stateId, float fade);
    void EnterByName(std::string_view name, float fade);
    // instance: the state's playback among the mixer's, or -1 to find (or make) it by name.
    void Enter(std::string_view name, const Clip* clip, float speed, float fade, int instance);
    // The speed parameters' values carried to their states' playback, before time moves on.
    void ApplySpeedParameters();
    void Bind();
    void FireEvent(const ClipInstance& c, const ClipEvent& e);
    // The operations an event calls, found on the event target; an error when there is none.
    struct BoundEvent {
        const ClipEvent* event = nullptr;
        std::vector<std::pair<Ref<Component>, const Operation*>> calls;
    };
    // Its place in events_, bound on first asking.
    size_t BindEvent(const ClipEvent& e);
    // Those of every state's clip; with report, the ones no component answers go on the log.
    void BindEvents(bool report);
    // One no component answers goes on the log, once.
    void ReportUnbound(size_t index);
    std::vector<BoundEvent> events_;
    bool eventsBound_ = false;

    std::string current_;
    int currentId_ = -1;        // the current state's place among the set-up's states
    int currentInstance_ = -1;  // the current state's playback among the mixer's instances
    std::vector<int> stateInstance_;  // by state id: its playback among the mixer's, -1 until first entered
    std::vector<int> speedStates_;    // ids of the states whose speed a parameter scales
    std::vector<float> values_;       // by parameter id, as the set-up lists them (a bool's is 0 or 1)
    const AnimatorController* setup_ = nullptr;
    PoseMixer mixer_;
    bool bound_ = false;
    std::vector<std::string> reported_;  // problems already on the log
};

// A parameter that code sets every frame, named once: its id is found the first time it is used
// with an animator (an error on the log there when the set-up lacks it, or declares it of the
// other type) and used after. AnimatorParameter sets a bool, AnimatorFloat a float.
template <class T>
class AnimatorParameterOf {
public:
    explicit AnimatorParameterOf(std::string name) : name_(std::move(name)) {}
    void Set(Animator& animator, T value) {
        if constexpr (kBool) animator.SetBool(Id(animator), value);
        else animator.SetFloat(Id(animator), value);
    }
    T Get(Animator& animator) {
        if constexpr (kBool) return animator.GetBool(Id(animator));
        else return animator.GetFloat(Id(animator));
    }
    const std::string& name() const { return name_; }

private:
    static constexpr bool kBool = std::is_same_v<T, bool>;
    int Id(Animator& animator) {
        if (&animator != for_) {
            for_ = &animator;
            id_ = kBool ? animator.ParameterId(name_, "SetBool", ParameterType::Bool)
                        : animator.ParameterId(name_, "SetFloat", ParameterType::Float);
        }
        return id_;
    }
    std::string name_;
    const Animator* for_ = nullptr;
    int id_ = -1;
};
using AnimatorParameter = AnimatorParameterOf<bool>;
using AnimatorFloat = AnimatorParameterOf<float>;

// Registers Animator and ClipPlayer.
void RegisterAnimComponents(ComponentRegistry& registry);

} // namespace pt
