#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Registers the engine's and the game's component types in the registry (idempotent).
void RegisterGameComponents(ComponentRegistry& registry = ComponentRegistry::Default());

} // namespace pt
