#pragma once
// The start of the main menu's loading overlay. It sets the clock running again (a level may have
// left the time scale at 0, and both overlay waits count game time), waits 12 s, then switches on
// the MenuManager of its own object and switches itself off. On a visit back to the menu it
// hands over at once, as the MenuManager then shows the menu at once (see there).
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Image;

class LoadingBeforeMenu : public Component {
public:
    static constexpr float kWaitSeconds = 12;

    // The overlay's bar; its look and motion are content.
    Ref<Image> loadingBar;

    static void Describe(TypeBuilder<LoadingBeforeMenu>& t);

    void OnCreate() override;
    void OnStart() override;

private:
    Routine WaitThenHandOver();
};

} // namespace pt
