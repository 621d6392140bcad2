#pragma once
// The level selector: paints each level button open or locked from the highest unlocked level,
// starts an open level through the loading screen, and leaves for the main menu on the back key.
// Locked buttons stay clickable; the lock is kept by LevelSelect, which only logs the refusal.
#include <string>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class CLManager : public Component {
public:
    // The stored "SavedLevel" when the screen started; nothing else reads it.
    int levelID = 0;
    // The picture of each open level's button, by level id.
    std::vector<SpriteRef> levelIcons;
    // The picture of every locked button.
    SpriteRef lockImage;
    // The buttons' container: child i is the button of level i, with an Image and a first child
    // (its number) that is hidden while the level is locked.
    ObjectHandle levelCanvas;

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
    // The level key the level scene reads; fixed, not content.
    std::string levelKey = "Level";
};

} // namespace pt
