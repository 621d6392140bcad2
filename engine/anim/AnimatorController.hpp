#pragma once
// The state graph of a state-machine animator, read from content/clips/ next to the clips:
// states named after clips, bool parameters with their starting values, and transitions that the
// parameters drive.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pt {

struct Clip;

struct AnimatorTransition {
    std::string from;   // a state name, or "any"
    std::string to;
    // Every listed parameter must have the listed value.
    std::vector<std::pair<std::string, bool>> when;
    // The same as ids, bound when the set-up is read: the states' and parameters' places in
    // their lists (fromState -1 for "any"), so the animator tests them by id every frame.
    int fromState = -1;
    int toState = 0;
    std::vector<std::pair<int, bool>> whenIds;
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
};

struct AnimatorController {
    std::string name;
    std::string file;
    std::string defaultState;   // entered when the animator starts; "" = the first state
    std::vector<AnimatorState> states;
    std::vector<std::pair<std::string, bool>> parameters;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(std::string_view n) const {
        for (auto& s : states)
            if (s.name == n) return &s;
        return nullptr;
    }
    // A state's or a parameter's id (its place in the list); -1 when there is none of that name.
    int StateId(std::string_view n) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int ParameterId(std::string_view n) const {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].first == n) return static_cast<int>(i);
        return -1;
    }
};

} // namespace pt
