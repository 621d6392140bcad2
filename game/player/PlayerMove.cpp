#include "game/player/PlayerMove.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerLookups.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

void PlayerMove::Describe(TypeBuilder<PlayerMove>& t) {
    t.Field("b_Animator", &PlayerMove::b_Animator);
    t.Field("speed", &PlayerMove::speed);
    t.Field("jumpSpeed", &PlayerMove::jumpSpeed);
    t.Field("gravity", &PlayerMove::gravity);
    t.Field("moveDirection", &PlayerMove::moveDirection);
}

void PlayerMove::OnStart() { controller = RequireSibling<CharacterMover>(*this, "PlayerMove"); }

void PlayerMove::OnUpdate() {
    if (!controller) return;
    Input& input = scene().input();
    // With its controls hidden the kitten stands, whichever device the player reaches for.
    const bool steered = GameManager::KittenMoves(scene());
    if (controller->isGrounded()) {
        // Not normalised: a full diagonal is √2 times the speed, as the stick gives it.
        moveDirection = steered ? transform().TransformDirection({input.GetAxis(InputAxis::Horizontal), 0, input.GetAxis(InputAxis::Vertical)})
                                : Vec3{};
        moveDirection *= speed;
        // The held state, not the press: a held button launches again in every grounded frame.
        if (steered && input.GetButton(InputButton::Jump)) {
            moveDirection.y = jumpSpeed;
            PlayJumpClip();
        }
    }
    // Also on the ground, where the small downward speed keeps the capsule pressed to it.
    moveDirection.y -= gravity * deltaTime();
    controller->Move(moveDirection * deltaTime());
}

void PlayerMove::PlayJumpClip() {
    auto* anim = object().Get<PlayerAnimationC>();
    if (!anim || !anim->mainModel) return;
    const std::string& jump = anim->jump.name;
    if (b_Animator) {
        if (auto* animator = ModelPart<Animator>(*anim->mainModel, "PlayerMove", log())) animator->Play(jump);
    } else if (auto* clips = ModelPart<ClipPlayer>(*anim->mainModel, "PlayerMove", log())) {
        PlayOverLocomotion(*clips, jump);
    }
}

} // namespace pt
