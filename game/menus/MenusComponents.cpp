#include "game/menus/MenusComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/menus/CLManager.hpp"
#include "game/menus/CLProgress.hpp"
#include "game/menus/LoadingScript.hpp"

namespace pt {

void RegisterMenusComponents(ComponentRegistry& registry) {
    Register<CLManager>(registry, "CLManager");
    Register<CLProgress>(registry, "CLProgress");
    Register<LoadingScript>(registry, "LoadingScript");
}

} // namespace pt
