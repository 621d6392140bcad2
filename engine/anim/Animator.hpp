#pragma once
// The state-machine animator on a model object. Its states are named after clips; bool
// parameters ("walk", "run", "throw" ...) drive the transitions of its set-up, and Play jumps
// straight to a state by name. The set-up comes from content: `controller` names an animator
// set-up in content/clips/ (see ClipLibrary.hpp for the file format).
//
// Without a set-up the animator still keeps its parameters and its current state, and plays the
// clip of that name from the clip library when there is one: enough for a model with one or two
// states and for tests of the code that drives it.
//
// The pose is written in the late update (after every per-frame update, routine and delayed
// call of the frame), so a parameter set or a state played in this frame shows in this frame.
// Time is game time times `speed` times the state's speed; at time scale 0 nothing moves and no
// event fires.
//
// Animation events call their operation on every component of `eventTarget` that has it, or of
// the model object when `eventTarget` is empty.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/PoseMixer.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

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
    // Sets a parameter of the set-up; one the set-up does not declare is an error on the log,
    // named where it was set, and changes nothing. Without a set-up any name is kept.
    void SetBool(std::string_view parameter, bool value);
    // false for a parameter never set and not declared by the set-up.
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

    std::string current_;
    std::vector<std::pair<std::string, bool>> params_;
    const AnimatorController* setup_ = nullptr;
    PoseMixer mixer_;
    bool bound_ = false;
    std::vector<std::string> reported_;  // problems already on the log
};

// Registers Animator and ClipPlayer.
void RegisterAnimComponents(ComponentRegistry& registry);

} // namespace pt
