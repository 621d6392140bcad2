#pragma once
// The loading screen: shows its look for a fixed wait, then opens the level scene. The wait counts
// game time, so it stands still while the game is paused. It names the level about to open and
// shows that level's picture, from the level files' records (read without their objects), so the
// wait shows where the kitten is going.
#include <string>
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/menus/CLManager.hpp"

namespace pt {

class Image;
class Text;

class LoadingScript : public Component {
public:
    static constexpr float kWaitSeconds = 4.8f;

    // The screen's picture and its filling bar; their look and motion are all content.
    ObjectHandle loadingObj;
    ObjectHandle loadingFiller;
    // The scene opened after the wait.
    std::string sceneToLoad;
    // Optional: "Level 6" and the level's picture for the stored "Level". For a level no file
    // has (the level scene then opens the selector) both are hidden.
    Ref<Text> levelTitle;
    Ref<Image> levelPicture;

    static void Describe(TypeBuilder<LoadingScript>& t);

    void OnCreate() override;
    void OnStart() override;

private:
    Routine WaitThenLoad();
    void TakeLevels(std::vector<SelectorLevel>& levels, LoadContext& ctx);
    void ShowLevel();

    std::vector<SelectorLevel> levels_;
};

} // namespace pt
