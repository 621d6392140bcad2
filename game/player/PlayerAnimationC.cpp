#include "game/player/PlayerAnimationC.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "game/player/PlayerLookups.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

namespace {
constexpr int kGestureLayer = 2;  // over layer 0's walk and layer 1's attacks and jump
// Standing, trotting and bounding blend over a fifth of a second, as the animator set-up's
// transitions do: long enough that setting off at 6 m/s does not read as a glide, short enough
// that the legs keep up with the ground.
constexpr float kGaitFade = 0.2f;
// A fling (a knock-back, a fall off a ledge) can move the kitten far faster than it runs; its legs
// do not spin past this.
constexpr float kMaxGaitRate = 3;

float GaitRate(float groundSpeed, float strideSpeed) { return std::min(groundSpeed / strideSpeed, kMaxGaitRate); }
}  // namespace

void PlayerAnimationC::Describe(TypeBuilder<PlayerAnimationC>& t) {
    t.Field("b_Animator", &PlayerAnimationC::b_Animator);
    t.Field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed);
    t.Field("player", &PlayerAnimationC::player);
    t.Field("mainModel", &PlayerAnimationC::mainModel);
    t.Field("idle", &PlayerAnimationC::idle);
    t.Field("walk", &PlayerAnimationC::walk);
    t.Field("run", &PlayerAnimationC::run);
    t.Field("jump", &PlayerAnimationC::jump);
    t.Field("die", &PlayerAnimationC::die);
    t.Field("attack", &PlayerAnimationC::attack);
    t.Field("specialAttack", &PlayerAnimationC::specialAttack);
    t.Field("walkStrideSpeed", &PlayerAnimationC::walkStrideSpeed);
    t.Field("runStrideSpeed", &PlayerAnimationC::runStrideSpeed);
    t.Op("AnimationSpeedSet", &PlayerAnimationC::AnimationSpeedSet);
    t.Op("AnimPlay", &PlayerAnimationC::AnimPlay);
}

void PlayerAnimationC::OnStart() {
    if (!player) player = object();
    if (!mainModel) mainModel = object();
    idleClip_ = ClipPlayerClip(idle.name);
    walkClip_ = ClipPlayerClip(walk.name);
    runClip_ = ClipPlayerClip(run.name);
    AnimationSpeedSet();
}

void PlayerAnimationC::PaceGaits(Animator* animator, ClipPlayer* clips) {
    if (walkStrideSpeed <= 0 && runStrideSpeed <= 0) return;
    CharacterMover* mover = player ? player->Get<CharacterMover>() : nullptr;
    if (!mover) return;
    // Along the ground only: a jump's climb and fall move no paw.
    const Vec3 v = mover->velocity();
    const float groundSpeed = std::sqrt(v.x * v.x + v.z * v.z);
    if (walkStrideSpeed > 0) {
        const float rate = GaitRate(groundSpeed, walkStrideSpeed);
        if (animator) walkRate_.Set(*animator, rate);
        else clips->SetSpeed(walkClip_.Id(*clips), rate);
    }
    if (runStrideSpeed > 0) {
        // The run's playback speed of the start stays a factor over the pace (the animator's
        // overall speed carries it in animator mode).
        const float rate = GaitRate(groundSpeed, runStrideSpeed);
        if (animator) runRate_.Set(*animator, rate);
        else clips->SetSpeed(runClip_.Id(*clips), runMaxAnimationSpeed * rate);
    }
}

void PlayerAnimationC::AnimationSpeedSet() {
    if (!mainModel) return;
    if (b_Animator) {
        if (auto* animator = ModelPart<Animator>(*mainModel, "PlayerAnimationC", log()))
            animator->speed = runMaxAnimationSpeed;
    } else if (auto* clips = ModelPart<ClipPlayer>(*mainModel, "PlayerAnimationC", log())) {
        clips->SetSpeed(run.name, runMaxAnimationSpeed);
    }
}

void PlayerAnimationC::AnimPlay() {
    if (!mainModel) return;
    if (auto* clips = ModelPart<ClipPlayer>(*mainModel, "PlayerAnimationC", log())) clips->Play(die.name);
}

void PlayerAnimationC::PlayGesture(std::string_view clip) {
    if (clip.empty()) return;
    // Before the first frame the model is still this object's default.
    Object* model = mainModel ? mainModel.Get() : &object();
    if (b_Animator) {
        if (auto* animator = ModelPart<Animator>(*model, "PlayerAnimationC", log())) animator->Play(clip);
        return;
    }
    if (auto* clips = ModelPart<ClipPlayer>(*model, "PlayerAnimationC", log())) {
        // Layer first: played on layer 0 it would stop the walk clip there for good.
        clips->SetLayer(clip, kGestureLayer);
        clips->Play(clip);
    }
}

void PlayerAnimationC::OnUpdate() {
    // A paused game keeps whatever pose and parameters it had.
    if (scene().timeScale() == 0) return;
    if (!mainModel) return;
    Animator* animator = nullptr;
    ClipPlayer* clips = nullptr;
    if (b_Animator) animator = ModelPart<Animator>(*mainModel, "PlayerAnimationC", log());
    else clips = ModelPart<ClipPlayer>(*mainModel, "PlayerAnimationC", log());
    if (!animator && !clips) return;
    PaceGaits(animator, clips);

    // The reset: only a grounded sprint below puts "run" back. In the air this is all that
    // happens, so a legacy kitten runs under its jump clip and an animator keeps its last "walk".
    if (animator) run_.Set(*animator, false);
    else clips->CrossFade(runClip_.Id(*clips), kGaitFade);

    moveVertical = GameManager::KittenMoves(scene()) ? scene().input().GetAxis(InputAxis::Vertical) : 0.0f;
    float V = moveVertical;

    CharacterMover* mover = player ? player->Get<CharacterMover>() : nullptr;
    if (!mover || !(mover->collisionFlags() & CollisionBelow)) return;

    auto* input = object().Get<PlayerInputControllerC>();
    bool sprinting = input && input->sprint;

    auto walkOn = [&] {
        if (animator) walk_.Set(*animator, true);
        else clips->CrossFade(walkClip_.Id(*clips), kGaitFade);
    };
    if (V > 0.01f && V < 0.9f) {
        walkOn();
    } else if (V > 0.9f && sprinting) {
        if (animator) run_.Set(*animator, true);
        else clips->CrossFade(runClip_.Id(*clips), kGaitFade);
    } else if (V > 0.9f) {
        walkOn();
    } else if (animator) {
        // Backwards walks in animator mode; the stick at rest (or exactly at 0.9) stands.
        walk_.Set(*animator, V < -0.01f);
    } else {
        clips->CrossFade(idleClip_.Id(*clips), kGaitFade);
    }
}

} // namespace pt
