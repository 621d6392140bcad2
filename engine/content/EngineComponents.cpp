#include "engine/content/EngineComponents.hpp"

#include "engine/nav/Navigation.hpp"
#include "engine/physics/Physics.hpp"

namespace pt {

// Each service registers its components here; the declarations sit beside their classes.
void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterNavComponents(registry);
}

} // namespace pt
