/*
 * Measures the distance to the kitten once a frame and hands it to the step of the chosen mode,
 * which picks idling, moving or biting from it. Both steps turn the creature toward the kitten
 * first, so a move along its forward axis closes in or backs off, and both share AttackStep and
 * its timer. OnStart has to come before them, since it finds the sibling components and names the
 * legacy clips. Without a model the creature still turns, moves and bites, only unanimated.
 */
#include "game/creatures/ChaseRoutine.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/creatures/EnemyAnimations.hpp"
#include "game/creatures/EnemyAttack.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

namespace {
constexpr float kBiteLandsAfter = 1;  // seconds, animator mode: the bite lands late in the clip
constexpr float kRunClipFast = 2;     // playback speed of the run clip with AnimSpped
}  // namespace

void ChaseRoutine::OnStart() {
    // With the defaults, 0 is below 10, so the creature detects from 12; a distance already at
    // MaxDist or more stays as set.
    if (DetectDistance < MaxDist) DetectDistance = MaxDist + 2;
    attack_ = RequireSibling<EnemyAttack>(*this, Who());
    animations_ = RequireSibling<EnemyAnimations>(*this, Who());
    if (animations_) {
        idleClip_ = ClipPlayerClip(animations_->idle.name);
        runClip_ = ClipPlayerClip(animations_->run.name);
        attackClip_ = ClipPlayerClip(animations_->attack.name);
    }
}

void ChaseRoutine::OnUpdate() {
    if (!Player) return;
    float d = Distance(transform().position(), Player->transform.position());
    if (b_Animator)
        AnimatorModeStep(d);
    else
        LegacyModeStep(d);
}

void ChaseRoutine::AnimatorModeStep(float d) {
    const auto detect = static_cast<float>(DetectDistance);
    Animator* animator = ModelAnimator();
    if (d >= detect && animator && animations_) animator->Play(animations_->idle.name);
    // Cleared every frame and set again only after a move, so idling and biting both leave the run
    // state off.
    if (animator) run_.Set(*animator, false);
    if (d > detect) return;
    transform().LookAt(Player->transform.position());
    if (move_ != AnimatorMove::AlwaysBackAway && d <= static_cast<float>(MinDist)) {
        AttackStep();
        return;
    }
    // Forward points at the kitten here, so -1 backs off while still facing it.
    MoveAlongForward(move_ == AnimatorMove::Approach ? 1.0f : -1.0f);
    if (animator) {
        run_.Set(*animator, true);
        if (animations_ && animations_->runStrideSpeed > 0) runRate_.Set(*animator, RunPace());
    }
}

float ChaseRoutine::RunPace() const {
    // A MoveSpeed of 3 over a stride speed of 2 plays the run at 1.5; the test also keeps a zero
    // stride speed out of the division.
    return animations_ && animations_->runStrideSpeed > 0 ? static_cast<float>(MoveSpeed) / animations_->runStrideSpeed : 1.0f;
}

void ChaseRoutine::LegacyModeStep(float d) {
    const auto detect = static_cast<float>(DetectDistance);
    ClipPlayer* clips = ModelClips();
    if (d >= detect && clips && animations_) clips->CrossFade(idleClip_.Id(*clips));
    if (d > detect) return;
    transform().LookAt(Player->transform.position());
    if (d <= static_cast<float>(MinDist)) {
        AttackStep();
        return;
    }
    MoveAlongForward(1.0f);
    if (clips && animations_) {
        const int run = runClip_.Id(*clips);
        clips->CrossFade(run);
        // AnimSpped doubles the run's rate: its own, or the pace of its stride speed.
        if (AnimSpped) clips->SetSpeed(run, kRunClipFast * RunPace());
        else if (animations_->runStrideSpeed > 0) clips->SetSpeed(run, RunPace());
    }
}

void ChaseRoutine::AttackStep() {
    timer += deltaTime();
    if (!attack_) return;
    if (!(timer > attack_->attackwait)) return;
    // Starts again from 0 and drops the overshoot: with a wait of 2, a timer at 2.1 does not carry
    // 0.1 into the next bite.
    timer = 0;
    if (b_Animator) {
        if (Animator* animator = ModelAnimator()) {
            if (animations_) animator->Play(animations_->attack.name);
            run_.Set(*animator, false);
        }
        // Scheduled on the creature: a creature that dies meanwhile bites no more.
        attack_->Invoke(&EnemyAttack::f_Attack, kBiteLandsAfter);
    } else {
        if (ClipPlayer* clips = ModelClips(); clips && animations_) clips->CrossFade(attackClip_.Id(*clips));
        attack_->f_Attack();
    }
}

void ChaseRoutine::MoveAlongForward(float sign) {
    transform().Translate(transform().forward() * (sign * static_cast<float>(MoveSpeed) * deltaTime()));
}

Animator* ChaseRoutine::ModelAnimator() const {
    if (!mainModel) {
        // Callers take null as nothing to animate, so the rest of the frame's step goes on.
        ReportOnce(log(), Who() + " on '" + object().Path() + "': mainModel is not set");
        return nullptr;
    }
    return ModelPart<Animator>(*mainModel, Who(), log());
}

ClipPlayer* ChaseRoutine::ModelClips() const {
    if (!mainModel) {
        ReportOnce(log(), Who() + " on '" + object().Path() + "': mainModel is not set");
        return nullptr;
    }
    return ModelPart<ClipPlayer>(*mainModel, Who(), log());
}

std::string ChaseRoutine::Who() const { return type() ? type()->name : std::string("ChaseRoutine"); }

} // namespace pt
