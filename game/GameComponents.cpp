/*
 * Fills one component registry with the engine's types first and then those of each game
 * subsystem, passing the same registry to every Register function in turn. Nothing is stored here,
 * so the result lives wholly in the registry the caller gave, or in the default one.
 */
#include "game/GameComponents.hpp"

#include "engine/content/EngineComponents.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/ads/AdsComponents.hpp"
#include "game/creatures/CreatureComponents.hpp"
#include "game/level/LevelComponents.hpp"
#include "game/menus/MenusComponents.hpp"
#include "game/objectives/QuestComponents.hpp"
#include "game/objectives/TriggerScript.hpp"
#include "game/player/PlayerComponents.hpp"

namespace pt {

void RegisterGameComponents(ComponentRegistry& registry) {
    RegisterEngineComponents(registry);
    // One line per game subsystem; each folder's Register function lists its components.
    RegisterAdsComponents(registry);
    RegisterMenusComponents(registry);
    RegisterLevelComponents(registry);
    RegisterObjectivesComponents(registry);
    RegisterQuestComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterCreatureComponents(registry);
}

} // namespace pt
