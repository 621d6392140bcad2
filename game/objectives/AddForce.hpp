#pragma once
// A scoring target: a loose dynamic body (gift box, ball, football, vase) that the kitten knocks
// about by running into it. Every new contact with the kitten pushes the target along its own
// forward axis and, unless it is push-only, adds its points to the level's points goal through the
// quest tracker and plays the controller's hit sound. A lasting contact counts once; other bodies
// (the ground, another target) only get the ordinary physical response.
//
// A target keeps no state: it is never removed or disabled and does not remember being hit.
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class AddForce : public Component {
private:
    bool ScoreRemanings = false;  // push-only: no points, no sound
    float ForcePower = 0;         // size of the push, an impulse in kg·m/s
    int ScoreAdd = 0;             // points per hit

public:
    static void Describe(TypeBuilder<AddForce>& t);

    void OnStart() override;
    void OnContactStart(const ContactEvent& e) override;

    // What content sets per target, for code that builds one (tools, tests).
    void Set(int scoreAdd, float forcePower, bool pushOnly = false) {
        ScoreAdd = scoreAdd;
        ForcePower = forcePower;
        ScoreRemanings = pushOnly;
    }
    int scoreAdd() const { return ScoreAdd; }
    float forcePower() const { return ForcePower; }
    bool pushOnly() const { return ScoreRemanings; }
};

} // namespace pt
