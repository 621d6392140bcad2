#include "engine/content/EngineComponents.hpp"

#include "engine/render/RenderComponents.hpp"

namespace pt {

// Each service registers its components here; the declarations sit beside their classes.
void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterRenderComponents(registry);
}

} // namespace pt
