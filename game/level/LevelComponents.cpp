/*
 * Enters GameManager in the given registry under the name "GameManager".
 */
#include "game/level/LevelComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

void RegisterLevelComponents(ComponentRegistry& registry) {
    Register<GameManager>(registry, "GameManager");
}

} // namespace pt
