#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Registers the kitten's components, its follow camera and the small controllers beside them.
void RegisterPlayerComponents(ComponentRegistry& registry);

} // namespace pt
