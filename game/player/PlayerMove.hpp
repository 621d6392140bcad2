#pragma once
// The kitten's legs: turns the movement axes into a velocity in the kitten's own frame, adds
// jumping and gravity, and hands the displacement to the character mover every frame.
//
// The kitten steers only on the ground: the velocity is rebuilt from the axes in grounded frames
// and kept as it was in the air, so a jump carries the speed of its take-off and a change of
// `speed` shows on landing. Gravity is the game's own (20 m/s², launch 8 m/s), not the physics
// world's: the mover is moved, never pushed.
//
// A safety net under the level: the last spot where the kitten stood with solid, unmoving ground
// under its middle is kept, and a kitten that drops more than `fallLimit` below it has left the
// level; it is put back there at rest, about half a second after it went over the edge.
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
    // m below the last safe spot at which a fall has left the level: deeper than the drop from
    // any roof or stack the kitten can climb (about 2.2 m), and reached 0.55 s after the edge.
    float fallLimit = 3;

    static void Describe(TypeBuilder<PlayerMove>& t);

    void OnStart() override;
    void OnUpdate() override;

    // Airborne and lower than the last safe spot: a moment of a drop off a crate, or a fall out
    // of the level (a jump lands where it took off, never lower). The level's countdown does not
    // end while this holds.
    bool falling() const;
    bool hasSafeSpot() const { return hasSafeSpot_; }
    Vec3 safeSpot() const { return safeSpot_; }
    int putBacks() const { return putBacks_; }  // falls out of the level so far

private:
    void PlayJumpClip();
    void NoteSafeSpot();

    Vec3 safeSpot_{};
    bool hasSafeSpot_ = false;
    int putBacks_ = 0;
};

} // namespace pt
