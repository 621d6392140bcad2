/*
 * Adds ten creature component types to the registry passed in, each under the string given beside
 * it. It keeps no state of its own and only forwards to Register.
 */
#include "game/creatures/CreatureComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/creatures/EnemyAnimations.hpp"
#include "game/creatures/EnemyAttack.hpp"
#include "game/creatures/EnemyMove.hpp"
#include "game/creatures/EnemyRunAway.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/creatures/OverheadBar.hpp"
#include "game/creatures/PlayerFind.hpp"
#include "game/creatures/PlayerFind1.hpp"
#include "game/creatures/PlayerFollow.hpp"
#include "game/creatures/RunAway.hpp"

namespace pt {

void RegisterCreatureComponents(ComponentRegistry& registry) {
    // The registered name is a separate string from the C++ type, so renaming a class leaves its
    // string untouched, and the two must be changed knowingly.
    Register<PlayerFind>(registry, "PlayerFind");
    Register<PlayerFind1>(registry, "PlayerFind1");
    Register<RunAway>(registry, "RunAway");
    Register<EnemyRunAway>(registry, "EnemyRunAway");
    Register<EnemyAttack>(registry, "EnemyAttack");
    Register<EnemyAnimations>(registry, "EnemyAnimations");
    Register<PlayerFollow>(registry, "PlayerFollow");
    Register<EnemyMove>(registry, "EnemyMove");
    Register<HealthBehaviour>(registry, "HealthBehaviour");
    Register<OverheadBar>(registry, "OverheadBar");
}

} // namespace pt
