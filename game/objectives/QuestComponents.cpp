#include "game/objectives/QuestComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/objectives/QuestGame.hpp"

namespace pt {

void RegisterQuestComponents(ComponentRegistry& registry) {
    Register<QuestGame>(registry, "QuestGame");
    Register<DirectionCheckpoint>(registry, "DirectionCheckpoint");
}

} // namespace pt
