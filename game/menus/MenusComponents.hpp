#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// The menus folder's component types: level select and progression, the loading screens, the
// main menu, the character shop, the music and the small UI behaviours.
void RegisterMenusComponents(ComponentRegistry& registry);

} // namespace pt
