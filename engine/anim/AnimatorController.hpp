#pragma once
// The state graph of a state-machine animator, read from content/clips/ next to the clips:
// states named after clips, bool and float parameters with their starting values, and
// transitions that the parameters drive. Every name in it is bound to an id (a place in its list)
// when the file is read, so the animator tests and sets them by id every frame.
#include <string>
#include <string_view>
#include <vector>

namespace pt {

struct Clip;

enum class ParameterType { Bool, Float };

struct AnimatorParameterDecl {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float initial = 0;  // a bool's is 0 or 1
};

// One test of a transition: a bool parameter has the value, or a float one lies above or below it.
struct AnimatorCondition {
    enum class Test { Is, Greater, Less };
    int parameter = 0;  // id in the set-up's parameters
    Test test = Test::Is;
    float value = 0;    // Is: 0 or 1

    bool Holds(float v) const {
        switch (test) {
            case Test::Is: return (v != 0) == (value != 0);
            case Test::Greater: return v > value;
            case Test::Less: return v < value;
        }
        return false;
    }
};

struct AnimatorTransition {
    std::string from;   // a state name, or "any"
    std::string to;
    int fromState = -1;  // -1 for "any"
    int toState = 0;
    std::vector<AnimatorCondition> when;  // every one must hold
    // Normalised time of the "from" state (1 = the end of one pass) before the transition may
    // fire; negative: no exit time.
    float exitTime = -1;
    float fade = 0.15f;  // seconds of cross-fade into "to"
};

struct AnimatorState {
    std::string name;        // the state's name, which is also its clip's name ...
    std::string clipName;    // ... unless this names another clip
    const Clip* clip = nullptr;  // null when no clip of that name exists (a pose-less state)
    float speed = 1;
    // A float parameter that scales the state's playback speed every frame (a gait's rate that
    // follows the ground speed); -1: none.
    std::string speedParameter;
    int speedParameterId = -1;
};

struct AnimatorController {
    std::string name;
    std::string file;
    std::string defaultState;   // entered when the animator starts; "" = the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameterDecl> parameters;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(std::string_view n) const {
        int id = StateId(n);
        return id >= 0 ? &states[static_cast<size_t>(id)] : nullptr;
    }
    // A state's or a parameter's id (its place in the list); -1 when there is none of that name.
    int StateId(std::string_view n) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int ParameterId(std::string_view n) const {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == n) return static_cast<int>(i);
        return -1;
    }
};

inline const char* ParameterTypeName(ParameterType type) { return type == ParameterType::Bool ? "bool" : "float"; }

} // namespace pt
