/*
 * Runs a one-shot hand-over: the start frees the clock and launches one coroutine, which ends by
 * enabling the sibling MenuManager and disabling this component.
 */
#include "game/menus/LoadingBeforeMenu.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "game/menus/MenuManager.hpp"

namespace pt {

void LoadingBeforeMenu::Describe(TypeBuilder<LoadingBeforeMenu>& t) { t.Field("loadingBar", &LoadingBeforeMenu::loadingBar); }

void LoadingBeforeMenu::OnCreate() {
    // Said when the scene is made: without its MenuManager the overlay would never end.
    if (!object().Get<MenuManager>())
        log().Error("LoadingBeforeMenu on '" + object().Path() + "': no MenuManager on the same object");
}

void LoadingBeforeMenu::OnStart() {
    scene().SetTimeScale(1);
    Start(WaitThenHandOver());
}

Routine LoadingBeforeMenu::WaitThenHandOver() {
    // A result of zero or less skips the suspension, so the lines below follow directly.
    if (MenuManager::WaitFor(scene()) > 0) co_await Seconds(kWaitSeconds);
    // Looked up after the wait, so no raw pointer is held across the suspension; if none is found,
    // this component still switches itself off.
    if (MenuManager* manager = object().Get<MenuManager>()) manager->SetEnabled(true);
    SetEnabled(false);
}

} // namespace pt
