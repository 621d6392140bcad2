#include "engine/content/EngineComponents.hpp"

namespace pt {

// Each service registers its components here; the declarations sit beside their classes.
void RegisterEngineComponents(ComponentRegistry& registry) {
    (void)registry;
}

} // namespace pt
