#include "game/menus/CLManager.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"

namespace pt {

void CLManager::Describe(TypeBuilder<CLManager>& t) {
    t.Field("levelID", &CLManager::levelID);
    t.Field("levelIcons", &CLManager::levelIcons);
    t.Field("lockImage", &CLManager::lockImage);
    t.Field("levelCanvas", &CLManager::levelCanvas);
    t.Op("LevelSelect", &CLManager::LevelSelect);
    t.Op("f_MenuButton", &CLManager::f_MenuButton);
    t.Op("reset", &CLManager::reset);
}

void CLManager::OnCreate() {
    // The buttons are checked once, when the screen is made, so a broken layout is named in the
    // first frame's log rather than found by a player's tap.
    std::string where = "CLManager on '" + object().Path() + "': ";
    if (!levelCanvas) {
        log().Error(where + "levelCanvas is not set");
        return;
    }
    for (size_t i = 0; i < levelCanvas->childCount(); ++i) {
        Object* button = levelCanvas->child(i);
        if (!button->Get<Image>()) log().Error(where + "level button '" + button->Path() + "' has no Image");
        if (button->childCount() == 0) log().Error(where + "level button '" + button->Path() + "' has no number child");
    }
    if (levelIcons.size() < levelCanvas->childCount())
        log().Error(where + "levelIcons has " + std::to_string(levelIcons.size()) + " pictures for " +
                    std::to_string(levelCanvas->childCount()) + " level buttons");
}

void CLManager::OnStart() {
    ProgressStore store(scene().store());
    levelID = store.ReadInt(StoreKeys::SavedLevel);
    if (!levelCanvas) return;
    for (size_t i = 0; i < levelCanvas->childCount(); ++i) {
        Object* button = levelCanvas->child(i);
        Image* picture = button->Get<Image>();
        bool open = static_cast<int>(i) <= store.ReadInt(StoreKeys::SavedLevel);
        if (open) {
            if (picture && i < levelIcons.size()) picture->sprite = levelIcons[i];
            // The tutorial is shown again for as long as only the first level is open.
            if (store.ReadInt(StoreKeys::SavedLevel) == 0) store.WriteInt(StoreKeys::Tutorial, 0);
        } else {
            if (picture) picture->sprite = lockImage;
            if (Object* number = button->child(0)) number->Hide();
        }
    }
}

void CLManager::OnUpdate() {
    // A press that went down on this screen: the main menu must not see the same key still held
    // and take it for its own.
    if (scene().input().GetKeyDown(Key::Back)) f_MenuButton();
}

void CLManager::f_MenuButton() { scene().Load("MainMenu"); }

void CLManager::LevelSelect(int selectedLevel) {
    ProgressStore store(scene().store());
    if (store.ReadInt(StoreKeys::SavedLevel) < selectedLevel) {
        log().Info("Level is Locked");
        return;
    }
    store.WriteInt(levelKey, selectedLevel);
    scene().Load("Loading");
}

void CLManager::reset() {
    ProgressStore(scene().store()).ClearAll();
    scene().Load("LevelSelector");
}

} // namespace pt
