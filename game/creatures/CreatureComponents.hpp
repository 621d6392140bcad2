#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Registers the creatures' components: the chase routines, the bite, followers, walkers, clip sets
// and health.
void RegisterCreatureComponents(ComponentRegistry& registry);

} // namespace pt
