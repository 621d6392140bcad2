#pragma once
// Chooses the kitten's ground speed: walking, sprinting or halted, written into PlayerMove.speed
// every frame. A sprint starts only from the ground with the stick almost fully forward, and lasts
// while "Sprint" is held and the stick stays forward. "Fire1" (the bite) halts the kitten until the
// stick is let go or a new sprint starts. `sprint` picks the run animation; `mainModel` is the
// kitten's model, the one others animate (set by PlayerActive when the level starts).
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class CharacterMover;

class PlayerInputControllerC : public Component {
public:
    ObjectHandle mainModel;   // the kitten's animated model
    float walkSpeed = 6;      // m/s
    float sprintSpeed = 12;   // m/s
    bool sprint = false;
    Ref<CharacterMover> controller;  // the mover on this object, looked up at start

    static void Describe(TypeBuilder<PlayerInputControllerC>& t);

    void OnStart() override;
    void OnUpdate() override;

private:
    void EndSprint();
    void SetSpeed(float metresPerSecond);
};

} // namespace pt
