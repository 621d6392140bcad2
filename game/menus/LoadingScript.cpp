#include "game/menus/LoadingScript.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"

namespace pt {

void LoadingScript::Describe(TypeBuilder<LoadingScript>& t) {
    t.Field("loadingObj", &LoadingScript::loadingObj);
    t.Field("loadingFiller", &LoadingScript::loadingFiller);
    t.Field("sceneToLoad", &LoadingScript::sceneToLoad);
    t.Field("levelTitle", &LoadingScript::levelTitle);
    t.Field("levelPicture", &LoadingScript::levelPicture);
    // Only the id and the picture of each level's record: the rest is the level scene's.
    t.Gather("level", &LoadingScript::TakeLevels, RecordFields::Own);
}

void LoadingScript::TakeLevels(std::vector<SelectorLevel>& levels, LoadContext&) { levels_ = std::move(levels); }

void LoadingScript::ShowLevel() {
    const int id = ProgressStore(scene().store()).ReadInt(StoreKeys::Level);
    const SelectorLevel* level = nullptr;
    for (const SelectorLevel& l : levels_)
        if (l.id == id) level = &l;
    // Numbered from 1 as on the selector's buttons.
    if (levelTitle) {
        levelTitle->text = level ? "Level " + std::to_string(id + 1) : "";
        levelTitle->object().SetActive(level != nullptr);
    }
    if (levelPicture) {
        if (level) levelPicture->sprite = level->picture;
        levelPicture->object().SetActive(level != nullptr);
    }
}

void LoadingScript::OnCreate() {
    // Said at once, not after the wait, so a broken loading screen shows in the first frame's log.
    if (sceneToLoad.empty()) log().Error("LoadingScript on '" + object().Path() + "': sceneToLoad is empty");
}

void LoadingScript::OnStart() {
    ShowLevel();
    Start(WaitThenLoad());
}

Routine LoadingScript::WaitThenLoad() {
    co_await Seconds(kWaitSeconds);
    if (!sceneToLoad.empty()) scene().Load(sceneToLoad);
}

} // namespace pt
