#pragma once
// The loading screen: shows its look for a fixed wait, then opens the level scene. The wait counts
// game time, so it stands still while the game is paused.
#include <string>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class LoadingScript : public Component {
public:
    static constexpr float kWaitSeconds = 4.8f;

    // The screen's picture and its filling bar; their look and motion are all content.
    ObjectHandle loadingObj;
    ObjectHandle loadingFiller;
    // The scene opened after the wait.
    std::string sceneToLoad;

    static void Describe(TypeBuilder<LoadingScript>& t);

    void OnCreate() override;
    void OnStart() override;

private:
    Routine WaitThenLoad();
};

} // namespace pt
