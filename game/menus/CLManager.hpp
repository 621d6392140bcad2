#pragma once
// The level selector: one button per level, made from the level files' records (their pictures
// and ids, read without the levels' objects), painted open or locked from the highest unlocked
// level; it starts an open level through the loading screen and leaves for the main menu on the
// back key. Locked buttons stay clickable; the lock is kept by LevelSelect, which logs the refusal
// and tells the player, in `lockedHint`, which level opens the one tapped.
#include <string>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class Text;

// What the selector reads of a level file's "level" record: which level it is and its picture.
// The rest of the record is the level scene's.
struct SelectorLevel {
    int id = -1;
    SpriteRef picture;

    static void Describe(TypeBuilder<SelectorLevel>& t);
};

class CLManager : public Component {
public:
    // The stored "SavedLevel" when the screen started; nothing else reads it.
    int levelID = 0;
    // The picture of each open level's button, by level id: from the level files' records.
    std::vector<SpriteRef> levelIcons;
    // The picture of every locked button.
    SpriteRef lockImage;
    // The buttons' container: child i is the button of level i, made from levelButton when the
    // screen is made, with an Image and a first child (its number) that is hidden while the
    // level is locked.
    ObjectHandle levelCanvas;
    // One level's button: an Image, a Button and a first child with the number's Text.
    TemplateRef levelButton;
    // The buttons in rows of `columns` from the top left, the grid centred in levelCanvas, its
    // neighbours' centres `spacing` apart.
    int columns = 7;
    Vec2 spacing{160, 170};
    // Shown for hintSeconds when a locked level is tapped: "Level 9 opens after level 8 is won."
    // Optional: without it the refusal is only logged.
    Ref<Text> lockedHint;
    float hintSeconds = 2.5f;

    static void Describe(TypeBuilder<CLManager>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // A level button's click.
    void LevelSelect(int selectedLevel);
    // The on-screen back button: the same way out as the back key.
    void f_MenuButton();
    // Wipes the whole store and opens the selector again.
    void reset();

private:
    // The level files' records: the pictures by id, refusing an id out of range or taken twice.
    void TakeLevels(std::vector<SelectorLevel>& levels, LoadContext& ctx);
    void MakeButtons();
    void ShowLockedHint(int selectedLevel);
    Routine HideHintLater();
    RoutineId hintRoutine_ = 0;

    // The level key the level scene reads; fixed, not content.
    std::string levelKey = "Level";
};

} // namespace pt
