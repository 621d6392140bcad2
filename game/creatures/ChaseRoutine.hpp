#pragma once
// The chase routine shared by the four creature classes that react to the kitten by its distance
// (PlayerFind, PlayerFind1, RunAway, EnemyRunAway). Far away, the creature idles; within
// `DetectDistance` it faces the kitten every frame and moves; within `MinDist` it stops and bites
// every `attackwait` seconds through the EnemyAttack beside it.
//
// In legacy mode (clip player on `mainModel`) every class walks toward the kitten. In animator mode
// (animator on `mainModel`, bool parameter "run") the classes differ only in how they move, which
// is what `AnimatorMove` says. The movement sets the position directly: it tests no obstacles.
//
// The bands are read from one distance per frame, and the integer distances are compared as real
// numbers. At exactly `DetectDistance` the idle state or clip starts and the creature still faces
// and moves (or bites) in the same frame. `timer` grows only while the kitten is within `MinDist`
// and is not reset when it leaves, so a bite after its return may come sooner than `attackwait`.
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class EnemyAttack;
class EnemyAnimations;

class ChaseRoutine : public Component {
public:
    // How a class moves in animator mode while the kitten is within its detection distance.
    enum class AnimatorMove {
        BackAway,        // away from the kitten; bites within MinDist (PlayerFind, PlayerFind1)
        Approach,        // toward the kitten; bites within MinDist (RunAway)
        AlwaysBackAway,  // away from the kitten however close it comes; never bites (EnemyRunAway)
    };

    bool b_Animator = false;  // animator mode; legacy (clip player) mode when clear
    ObjectHandle Player;      // the kitten; the creature acts only while it exists
    ObjectHandle mainModel;   // carries the animator or the clip player
    int DetectDistance = 0;   // raised at start when below MaxDist
    int MoveSpeed = 1;        // world units per second
    int MaxDist = 10;         // read at start only
    int MinDist = 2;          // the attack distance
    float timer = 0;          // seconds gathered toward the next bite
    bool AnimSpped = false;   // legacy mode: the run clip plays at double speed

    // The content fields, shared by the four classes' tables.
    template <class T>
    static void DescribeChase(TypeBuilder<T>& t) {
        t.Field("b_Animator", &T::b_Animator);
        t.Field("Player", &T::Player);
        t.Field("mainModel", &T::mainModel);
        t.Field("DetectDistance", &T::DetectDistance);
        t.Field("MoveSpeed", &T::MoveSpeed);
        t.Field("MaxDist", &T::MaxDist);
        t.Field("MinDist", &T::MinDist);
        t.Field("timer", &T::timer);
        t.Field("AnimSpped", &T::AnimSpped);
    }

    void OnStart() override;
    void OnUpdate() override;

    AnimatorMove animatorMove() const { return move_; }

protected:
    explicit ChaseRoutine(AnimatorMove move) : move_(move) {}

private:
    AnimatorParameter run_{"run"};
    AnimatorFloat runRate_{"runRate"};
    // The run's rate that keeps the feet with the ground at MoveSpeed; 1 without a stride speed.
    float RunPace() const;
    ClipPlayerClip idleClip_, runClip_, attackClip_;  // legacy mode: the clip set, found once on the clip player
    void AnimatorModeStep(float d);
    void LegacyModeStep(float d);
    void AttackStep();
    void MoveAlongForward(float sign);
    Animator* ModelAnimator() const;
    ClipPlayer* ModelClips() const;
    std::string Who() const;

    AnimatorMove move_;
    EnemyAttack* attack_ = nullptr;         // siblings on this object, looked up at start
    EnemyAnimations* animations_ = nullptr;
};

} // namespace pt
