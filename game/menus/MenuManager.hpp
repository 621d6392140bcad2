#pragma once
// The end of the main menu's loading overlay: 12 s of game time after it starts, the menu is
// shown, the overlay hidden, and the store told that the overlay finished ("loading" = 1, which
// nothing reads). Content may leave it switched off for LoadingBeforeMenu to switch on, which
// makes the overlay last twice as long; a component that starts switched off starts when it is
// first switched on.
//
// The overlay covers the game's start only. A player who comes back to the menu from a level or
// the shop has nothing left to wait for (the scene is built before its first frame), so there
// the menu is shown at its first frame.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Scene;

class MenuManager : public Component {
public:
    static constexpr float kWaitSeconds = 12;
    // kWaitSeconds at the world's first scene; 0 on a visit back.
    static float WaitFor(const Scene& scene);

    ObjectHandle MainCanvas;     // the menu's interface, shown when the wait is over
    ObjectHandle LoadingCanvas;  // the overlay, hidden then

    static void Describe(TypeBuilder<MenuManager>& t);

    void OnStart() override;

private:
    Routine WaitThenShowMenu();
};

} // namespace pt
