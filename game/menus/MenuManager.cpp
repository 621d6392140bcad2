/*
 * Ends the loading overlay with one routine begun in OnStart: it waits if this is the first scene,
 * then swaps the two canvases and writes the store flag.
 */
#include "game/menus/MenuManager.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"

namespace pt {

void MenuManager::Describe(TypeBuilder<MenuManager>& t) {
    t.Field("MainCanvas", &MenuManager::MainCanvas);
    t.Field("LoadingCanvas", &MenuManager::LoadingCanvas);
}

float MenuManager::WaitFor(const Scene& scene) { return scene.previousName().empty() ? kWaitSeconds : 0; }

void MenuManager::OnStart() { Start(WaitThenShowMenu()); }

Routine MenuManager::WaitThenShowMenu() {
    // With a wait of 0 the routine skips the pause and goes straight to the swap.
    if (const float wait = WaitFor(scene()); wait > 0) co_await Seconds(wait);
    if (MainCanvas) MainCanvas->Show();
    if (LoadingCanvas) LoadingCanvas->Hide();
    ProgressStore(scene().store()).WriteInt(StoreKeys::Loading, 1);
}

} // namespace pt
