#pragma once
// The kitten's clip set and its locomotion animation. Every frame it picks idle, walk or run from
// the "Vertical" axis, from whether the kitten's last move touched ground, and from the sprint
// flag. In animator mode (`b_Animator`) it sets the animator's "walk" and "run" parameters; in
// legacy mode it cross-fades the clip player's locomotion clips on layer 0, under the one-shots
// (jump, attacks) that others put on layer 1.
//
// The walk and run clips play at the rate that keeps their planted paws with the ground: the
// kitten's ground speed this frame over the speed each clip's stride was keyed for
// (`walkStrideSpeed`, `runStrideSpeed`; 0 leaves that clip at its own rate). In animator mode the
// rates go to the float parameters "walkRate" and "runRate", which the set-up's walk and run
// states take as their speed parameters.
//
// `mainModel` carries the animator or clip player; the jump, the eating gesture and the attacks
// play their clips on it through this component. Others ask for a gesture (eating, drinking)
// through PlayGesture, which plays it in the kitten's own mode: the kitten decides, not the caller.
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class PlayerAnimationC : public Component {
public:
    bool b_Animator = false;
    float runMaxAnimationSpeed = 1.0f;  // playback speed applied once at start
    ObjectHandle player;                // whose mover is asked about the ground; this object by default
    ObjectHandle mainModel;             // the model that animates; this object by default
    ClipRef idle, walk, run, jump, die, attack, specialAttack;
    float moveVertical = 0;             // this frame's "Vertical"
    float walkStrideSpeed = 0;          // m/s at which the walk clip at rate 1 keeps its paws planted
    float runStrideSpeed = 0;           // the same for the run clip

    static void Describe(TypeBuilder<PlayerAnimationC>& t);

    void OnStart() override;
    void OnUpdate() override;

    void AnimationSpeedSet();
    // The death clip on the clip player, whatever the mode (for content: events, controls).
    void AnimPlay();
    // A one-shot gesture over the locomotion: the animator's state of that name, or the clip on
    // the clip player's gesture layer (above the walk and the attacks).
    void PlayGesture(std::string_view clip);

private:
    // Sets the walk and run clips' rates from the ground speed of the kitten's last move.
    void PaceGaits(Animator* animator, ClipPlayer* clips);

    AnimatorParameter walk_{"walk"}, run_{"run"};
    AnimatorFloat walkRate_{"walkRate"}, runRate_{"runRate"};
    ClipPlayerClip idleClip_, walkClip_, runClip_;  // the locomotion clips, found once on the clip player
};

} // namespace pt
