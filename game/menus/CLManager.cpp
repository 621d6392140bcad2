#include "game/menus/CLManager.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"

namespace pt {

void SelectorLevel::Describe(TypeBuilder<SelectorLevel>& t) {
    t.Field("id", &SelectorLevel::id).Required();
    t.Field("picture", &SelectorLevel::picture).Required();
}

void CLManager::Describe(TypeBuilder<CLManager>& t) {
    t.Field("levelID", &CLManager::levelID);
    t.Field("levelIcons", &CLManager::levelIcons);
    t.Field("lockImage", &CLManager::lockImage);
    t.Field("levelCanvas", &CLManager::levelCanvas);
    t.Field("levelButton", &CLManager::levelButton);
    t.Field("columns", &CLManager::columns);
    t.Field("spacing", &CLManager::spacing);
    t.Field("lockedHint", &CLManager::lockedHint);
    t.Field("hintSeconds", &CLManager::hintSeconds);
    // Only the id and the picture: the rest of each level's record is the level scene's.
    t.Gather("level", &CLManager::TakeLevels, RecordFields::Own);
    t.Op("LevelSelect", &CLManager::LevelSelect);
    t.Op("f_MenuButton", &CLManager::f_MenuButton);
    t.Op("reset", &CLManager::reset);
}

void CLManager::TakeLevels(std::vector<SelectorLevel>& levels, LoadContext& ctx) {
    if (!levelIcons.empty()) ctx.Fail("levelIcons are the level files' pictures, not listed here");
    if (columns < 1) ctx.Fail("columns is 1 or more, not " + std::to_string(columns));
    const size_t n = levels.size();
    std::vector<bool> taken(n, false);
    for (size_t i = 0; i < n; ++i) {
        const int id = levels[i].id;
        if (id < 0 || static_cast<size_t>(id) >= n || taken[static_cast<size_t>(id)]) {
            ctx.BeginRecord(i);
            ctx.PushField(".id");
            ctx.Fail("level id " + std::to_string(id) + (id >= 0 && static_cast<size_t>(id) < n ? " is already another level file's" :
                                                          " is outside 0.." + std::to_string(n - 1) + " (" + std::to_string(n) + " level files)"));
        }
        taken[static_cast<size_t>(id)] = true;
    }
    levelIcons.resize(n);
    for (SelectorLevel& l : levels) levelIcons[static_cast<size_t>(l.id)] = l.picture;
}

void CLManager::OnCreate() {
    // The buttons are made and checked once, when the screen is made, so a broken layout is named
    // in the first frame's log rather than found by a player's tap.
    std::string where = "CLManager on '" + object().Path() + "': ";
    if (!levelCanvas) {
        log().Error(where + "levelCanvas is not set");
        return;
    }
    MakeButtons();
    if (lockedHint) lockedHint->object().Hide();
    for (size_t i = 0; i < levelCanvas->childCount(); ++i) {
        Object* button = levelCanvas->child(i);
        if (!button->Get<Image>()) log().Error(where + "level button '" + button->Path() + "' has no Image");
        if (button->childCount() == 0) log().Error(where + "level button '" + button->Path() + "' has no number child");
    }
    if (levelIcons.size() < levelCanvas->childCount())
        log().Error(where + "levelIcons has " + std::to_string(levelIcons.size()) + " pictures for " +
                    std::to_string(levelCanvas->childCount()) + " level buttons");
}

void CLManager::MakeButtons() {
    if (!levelButton) return;
    const int n = static_cast<int>(levelIcons.size());
    const int rows = (n + columns - 1) / columns;
    for (int id = 0; id < n; ++id) {
        Object* button = scene().Spawn(levelButton.name, {}, {}, levelCanvas.Get());
        if (!button) return;  // the spawn said why
        button->name = "Level" + std::to_string(id);
        const int column = id % columns, row = id / columns;
        if (auto* rect = button->Get<RectTransform>())
            rect->anchoredPosition = {(static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * spacing.x,
                                      (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * spacing.y};
        if (Object* number = button->child(0))
            if (auto* text = number->Get<Text>()) text->text = std::to_string(id + 1);
        if (auto* click = button->Get<Button>())
            click->AddClickHandler([self = Ref<CLManager>(this), id] {
                if (self) self->LevelSelect(id);
            });
    }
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
        ShowLockedHint(selectedLevel);
        return;
    }
    store.WriteInt(levelKey, selectedLevel);
    scene().Load("Loading");
}

void CLManager::ShowLockedHint(int selectedLevel) {
    if (!lockedHint) return;
    // Buttons are numbered from 1, ids from 0: id n is "Level n+1", opened by winning id n-1.
    lockedHint->text = "Level " + std::to_string(selectedLevel + 1) + " opens after level " + std::to_string(selectedLevel) + " is won.";
    lockedHint->object().Show();
    // A second tap shows its own hint for the whole time again.
    StopRoutine(hintRoutine_);
    hintRoutine_ = Start(HideHintLater());
}

Routine CLManager::HideHintLater() {
    co_await Seconds(hintSeconds);
    if (lockedHint) lockedHint->object().Hide();
}

void CLManager::reset() {
    ProgressStore(scene().store()).ClearAll();
    scene().Load("LevelSelector");
}

} // namespace pt
