/*
 * Each update first widens the range if needed, then sets the idle, turns to the kitten and either
 * walks with the run playing or stays idle. OnStart must have run first, since it finds the clip
 * set and prepares the legacy clips. Only one of animator and clip player is looked up per frame,
 * and the helpers accept null for either, so a follower without a model still walks.
 */
#include "game/creatures/PlayerFollow.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/creatures/EnemyAnimations.hpp"
#include "game/player/PlayerLookups.hpp"
#include "game/player/PlayerMove.hpp"

namespace pt {

namespace {
constexpr float kRangeGrowth = 50;  // units added to the range in each frame the kitten is beyond it
}  // namespace

void PlayerFollow::Describe(TypeBuilder<PlayerFollow>& t) {
    t.Field("b_Animator", &PlayerFollow::b_Animator);
    t.Field("Player", &PlayerFollow::Player);
    t.Field("mainModel", &PlayerFollow::mainModel);
    t.Field("MoveSpeed", &PlayerFollow::MoveSpeed);
    t.Field("MinDist", &PlayerFollow::MinDist);
    t.Field("DetectDistance", &PlayerFollow::DetectDistance);
}

void PlayerFollow::OnStart() {
    animations_ = RequireSibling<EnemyAnimations>(*this, "PlayerFollow");
    if (animations_) {
        idleClip_ = ClipPlayerClip(animations_->idle.name);
        runClip_ = ClipPlayerClip(animations_->run.name);
    }
}

void PlayerFollow::OnUpdate() {
    if (!Player) return;
    // With a range of 0 and the kitten standing 120 away, the range goes 50, 100, 150, and the
    // follower moves in the third frame.
    if (DistanceToPlayer() >= DetectDistance) DetectDistance += kRangeGrowth;
    // Leaves before any animation call, so the model keeps whatever it was last told to play.
    if (DistanceToPlayer() > DetectDistance) return;

    Animator* animator = b_Animator ? ModelAnimator() : nullptr;
    ClipPlayer* clips = b_Animator ? nullptr : ModelClips();
    // Sets the idle as the starting state; the walking branch below replaces it within the same
    // update.
    Idle(animator, clips);
    transform().LookAt(Player->transform.position());
    if (DistanceToPlayer() >= static_cast<float>(MinDist)) {
        // Copied anew in each walking frame, so a change in the kitten's speed carries over at
        // once; without PlayerMove the last MoveSpeed stays in use.
        if (auto* legs = Player->Get<PlayerMove>())
            MoveSpeed = legs->speed;
        else
            ReportOnce(log(), "PlayerFollow on '" + object().Path() + "': the Player '" + Player->Path() + "' has no PlayerMove");
        // Relies on the LookAt above, which makes forward point at the kitten.
        transform().Translate(transform().forward() * (MoveSpeed * deltaTime()));
        // The run paced to the kitten's speed it copies, where the clip set says its stride's.
        const bool paced = animations_ && animations_->runStrideSpeed > 0;
        // A MoveSpeed of 6 over a stride speed of 3 plays the run at rate 2; the paced test also
        // keeps a stride speed of 0 out of the division.
        const float pace = paced ? MoveSpeed / animations_->runStrideSpeed : 1.0f;
        if (animator) {
            run_.Set(*animator, true);
            if (paced) runRate_.Set(*animator, pace);
        }
        // Played, not faded: the run shows in the very frame the follower sets off.
        if (clips && animations_) {
            clips->Play(runClip_.Id(*clips));
            if (paced) clips->SetSpeed(runClip_.Id(*clips), pace);
        }
    } else {
        Idle(animator, clips);
    }
}

// Player must be set: it is not tested here, and OnUpdate returns early without it.
float PlayerFollow::DistanceToPlayer() const { return Distance(transform().position(), Player->transform.position()); }

void PlayerFollow::Idle(Animator* animator, ClipPlayer* clips) {
    if (animator) run_.Set(*animator, false);
    if (clips && animations_) clips->CrossFade(idleClip_.Id(*clips));
}

// Null turns off only the animation; the caller goes on moving.
Animator* PlayerFollow::ModelAnimator() const {
    if (!mainModel) {
        ReportOnce(log(), "PlayerFollow on '" + object().Path() + "': mainModel is not set");
        return nullptr;
    }
    return ModelPart<Animator>(*mainModel, "PlayerFollow", log());
}

ClipPlayer* PlayerFollow::ModelClips() const {
    if (!mainModel) {
        ReportOnce(log(), "PlayerFollow on '" + object().Path() + "': mainModel is not set");
        return nullptr;
    }
    return ModelPart<ClipPlayer>(*mainModel, "PlayerFollow", log());
}

} // namespace pt
