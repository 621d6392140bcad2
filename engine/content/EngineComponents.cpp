#include "engine/content/EngineComponents.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

// Each service registers its components here; the declarations sit beside their classes.
void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    RegisterInputComponents(registry);
}

} // namespace pt
