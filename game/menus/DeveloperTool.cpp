/*
 * Shows or hides its object once, at creation, from the scene's developerTools option; later
 * changes are not followed.
 */
#include "game/menus/DeveloperTool.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void DeveloperTool::Describe(TypeBuilder<DeveloperTool>&) {}

void DeveloperTool::OnCreate() {
    if (scene().options().developerTools) object().Show();
    else object().Hide();
}

} // namespace pt
