#pragma once
// The kitten's legs: turns the movement axes into a velocity in the kitten's own frame, adds
// jumping and gravity, and hands the displacement to the character mover every frame.
//
// The kitten steers only on the ground: the velocity is rebuilt from the axes in grounded frames
// and kept as it was in the air, so a jump carries the speed of its take-off and a change of
// `speed` shows on landing. Gravity is the game's own (20 m/s², launch 8 m/s), not the physics
// world's: the mover is moved, never pushed.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class CharacterMover;

class PlayerMove : public Component {
public:
    bool b_Animator = false;  // the jump clip plays on the model's animator (true) or clip player
    float speed = 6;          // ground speed, m/s; PlayerInputControllerC writes it while the level runs
    float jumpSpeed = 8;      // m/s upward at take-off
    float gravity = 20;       // m/s² downward
    Vec3 moveDirection{};     // the kitten's velocity, world space, kept from frame to frame
    Ref<CharacterMover> controller;  // the mover on this object, looked up at start

    static void Describe(TypeBuilder<PlayerMove>& t);

    void OnStart() override;
    void OnUpdate() override;

private:
    void PlayJumpClip();
};

} // namespace pt
