/*
 * Turns gravity into a growing downward speed and passes the mover one frame's displacement at a
 * time.
 */
#include "game/player/CharacterMotorMovement.hpp"

#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void CharacterMotorMovement::Describe(TypeBuilder<CharacterMotorMovement>& t) {
    t.Field("gravity", &CharacterMotorMovement::gravity);
    t.Field("moveDirection", &CharacterMotorMovement::moveDirection);
}

void CharacterMotorMovement::OnStart() { controller = RequireSibling<CharacterMover>(*this, "CharacterMotorMovement"); }

void CharacterMotorMovement::OnUpdate() {
    if (!controller) return;
    // Frame time enters twice, here for speed and below for distance: from rest at gravity 20, a
    // 0.02 s frame gives -0.4 m/s and a 0.008 m drop.
    moveDirection.y -= gravity * deltaTime();
    controller->Move(moveDirection * deltaTime());
}

} // namespace pt
