#include "game/GameComponents.hpp"

#include "engine/content/EngineComponents.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void RegisterGameComponents(ComponentRegistry& registry) {
    RegisterEngineComponents(registry);
    // One line per game subsystem; each folder's Register function lists its components.
}

} // namespace pt
