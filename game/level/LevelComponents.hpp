#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Registers the level controller (GameManager) for content.
void RegisterLevelComponents(ComponentRegistry& registry);

} // namespace pt
