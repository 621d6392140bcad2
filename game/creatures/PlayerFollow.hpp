#pragma once
// A character that follows the kitten: it turns to look at the kitten (tilting up or down too) and
// walks straight at it at the kitten's own current speed until it is closer than `MinDist`. With
// its clip set's `runStrideSpeed` its run plays at that speed over the stride's (in animator mode
// through the float parameter "runRate").
//
// Its range only grows: in every frame in which the kitten is at or beyond `DetectDistance` the
// range gains 50 units, so the follower loses the kitten only for the few frames that takes. It
// applies no gravity and no collision: it walks through the air or the ground in a straight line.
#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class EnemyAnimations;

class PlayerFollow : public Component {
public:
    bool b_Animator = false;    // animator mode (bool "run"); legacy clip player when clear
    ObjectHandle Player;        // the kitten's root, carrying PlayerMove
    ObjectHandle mainModel;     // carries the animator or the clip player
    float MoveSpeed = 1;        // world units per second; the kitten's speed in every frame it moves
    int MinDist = 2;            // stops when closer than this
    float DetectDistance = 0;   // the range; grows during play

    static void Describe(TypeBuilder<PlayerFollow>& t);

    void OnStart() override;
    void OnUpdate() override;

private:
    float DistanceToPlayer() const;
    void Idle(Animator* animator, ClipPlayer* clips);
    Animator* ModelAnimator() const;
    ClipPlayer* ModelClips() const;

    EnemyAnimations* animations_ = nullptr;  // on this object, looked up at start
    AnimatorParameter run_{"run"};
    AnimatorFloat runRate_{"runRate"};
    ClipPlayerClip idleClip_, runClip_;  // legacy mode: found once on the clip player
};

} // namespace pt
