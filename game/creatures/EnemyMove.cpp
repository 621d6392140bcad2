/*
 * Integrates gravity into a velocity each frame and hands the mover the resulting step.
 */
#include "game/creatures/EnemyMove.hpp"

#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void EnemyMove::Describe(TypeBuilder<EnemyMove>& t) {
    t.Field("gravity", &EnemyMove::gravity);
    t.Field("moveDirection", &EnemyMove::moveDirection);
}

void EnemyMove::OnStart() { controller = RequireSibling<CharacterMover>(*this, "EnemyMove"); }

void EnemyMove::OnUpdate() {
    // From rest with gravity 20, a 0.02 s frame gives y = -0.4 and a step of -0.008 units.
    moveDirection.y -= gravity * deltaTime();
    if (controller) controller->Move(moveDirection * deltaTime());
}

} // namespace pt
