#include "game/menus/LoadingScript.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

void LoadingScript::Describe(TypeBuilder<LoadingScript>& t) {
    t.Field("loadingObj", &LoadingScript::loadingObj);
    t.Field("loadingFiller", &LoadingScript::loadingFiller);
    t.Field("sceneToLoad", &LoadingScript::sceneToLoad);
}

void LoadingScript::OnCreate() {
    // Said at once, not after the wait, so a broken loading screen shows in the first frame's log.
    if (sceneToLoad.empty()) log().Error("LoadingScript on '" + object().Path() + "': sceneToLoad is empty");
}

void LoadingScript::OnStart() { Start(WaitThenLoad()); }

Routine LoadingScript::WaitThenLoad() {
    co_await Seconds(kWaitSeconds);
    if (!sceneToLoad.empty()) scene().Load(sceneToLoad);
}

} // namespace pt
