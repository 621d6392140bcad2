#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// The menus folder's component types: level select and progression, the loading screen.
void RegisterMenusComponents(ComponentRegistry& registry);

} // namespace pt
