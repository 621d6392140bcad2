#include "game/player/PlayerMove.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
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
    t.Field("fallLimit", &PlayerMove::fallLimit);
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

    if (controller->isGrounded()) {
        NoteSafeSpot();
    } else if (hasSafeSpot_ && transform().position().y < safeSpot_.y - fallLimit) {
        // Out of the level: back at rest where it last stood, so the next frame finds the ground.
        transform().SetPosition(safeSpot_);
        moveDirection = {};
        ++putBacks_;
        log().Info("The kitten fell out of the level and is put back where it last stood");
    }
}

bool PlayerMove::falling() const {
    return controller && !controller->isGrounded() && hasSafeSpot_ && transform().position().y < safeSpot_.y - 0.01f;
}

// Only a spot with ground under the kitten's middle is safe: standing on a rim with the body
// over the edge, the kitten put back there would slide off again. Ground that moves (a ball, a
// box it knocks about, a creature) is no place to come back to either.
void PlayerMove::NoteSafeSpot() {
    const Vec3 at = transform().position();
    // Standing still on the spot already noted: whatever the ground says, the spot stays this one.
    if (hasSafeSpot_ && at == safeSpot_) return;
    QueryOptions own;
    own.ignore = ObjectHandle(object());
    auto ground = scene().physics().Raycast(at + Vec3{0, 0.2f, 0}, -Vec3::Up(), 0.2f + controller->skinWidth + 0.05f, own);
    if (!ground || !ground->collider) return;
    if (const Rigidbody* body = ground->collider->attachedBody(); body && !body->isKinematic) return;
    if (ground->object && ground->object->Get<CharacterMover>()) return;
    safeSpot_ = at;
    hasSafeSpot_ = true;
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
