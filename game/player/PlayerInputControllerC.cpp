#include "game/player/PlayerInputControllerC.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerLookups.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

namespace {
// Below this the stick counts as let go.
constexpr float kStickReleased = 0.02f;
// Above this the stick is "fully forward" enough to start a sprint.
constexpr float kSprintStart = 0.9f;
}  // namespace

void PlayerInputControllerC::Describe(TypeBuilder<PlayerInputControllerC>& t) {
    t.Field("mainModel", &PlayerInputControllerC::mainModel);
    t.Field("walkSpeed", &PlayerInputControllerC::walkSpeed);
    t.Field("sprintSpeed", &PlayerInputControllerC::sprintSpeed);
    t.Field("sprint", &PlayerInputControllerC::sprint);
}

void PlayerInputControllerC::OnStart() { controller = RequireSibling<CharacterMover>(*this, "PlayerInputControllerC"); }

void PlayerInputControllerC::OnUpdate() {
    Input& input = scene().input();
    const bool steered = GameManager::KittenMoves(scene());
    const bool acts = GameManager::KittenActs(scene());
    auto V = [&] { return steered ? input.GetAxis(InputAxis::Vertical) : 0.0f; };

    if (sprint) {
        if (input.GetButtonUp(InputButton::Sprint)) EndSprint();
        else if (V() < kStickReleased || input.GetButtonDown(InputButton::Fire1) || input.GetKeyUp(Key::LeftShift)) EndSprint();
    }
    if (acts && input.GetButtonDown(InputButton::Fire1)) {
        sprint = false;
        SetSpeed(0);
    }
    // After the halt, so a bite with the stick let go leaves the kitten at walking speed.
    if (V() < kStickReleased && !sprint) SetSpeed(walkSpeed);

    if (sprint) {
        SetSpeed(sprintSpeed);
    } else if (steered && input.GetButtonDown(InputButton::Sprint) && V() > kSprintStart && controller &&
               (controller->collisionFlags() & CollisionBelow)) {
        // The sprint speed follows in the next frame, from the branch above.
        sprint = true;
    }
}

void PlayerInputControllerC::EndSprint() {
    sprint = false;
    SetSpeed(walkSpeed);
}

void PlayerInputControllerC::SetSpeed(float metresPerSecond) {
    if (auto* move = RequireSibling<PlayerMove>(*this, "PlayerInputControllerC")) move->speed = metresPerSecond;
}

} // namespace pt
