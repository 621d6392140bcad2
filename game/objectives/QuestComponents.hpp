#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Registers QuestGame and DirectionCheckpoint.
void RegisterQuestComponents(ComponentRegistry& registry);

} // namespace pt
