/*
 * Binds six objective component classes to string names in the caller's registry. TriggerScript is
 * added by RegisterObjectivesComponents instead, so a registry needs both calls to know QuestGame
 * and the success sequence it runs.
 */
#include "game/objectives/QuestComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/objectives/AddForce.hpp"
#include "game/objectives/DeatBodyPick.hpp"
#include "game/objectives/DetectPlayer.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/objectives/RouteMap.hpp"

namespace pt {

void RegisterQuestComponents(ComponentRegistry& registry) {
    Register<QuestGame>(registry, "QuestGame");
    Register<DirectionCheckpoint>(registry, "DirectionCheckpoint");
    Register<AddForce>(registry, "AddForce");
    Register<DeatBodyPick>(registry, "DeatBodyPick");
    Register<DetectPlayer>(registry, "DetectPlayer");
    Register<RouteMap>(registry, "RouteMap");
}

} // namespace pt
