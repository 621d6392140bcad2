#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Registers every component type the engine itself provides (colliders, cameras, UI, ...), so
// content can name them. Each service folder adds its own types to the list in the .cpp.
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace pt
