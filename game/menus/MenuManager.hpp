#pragma once
// The end of the main menu's loading overlay: 12 s of game time after it starts, the menu is
// shown, the overlay hidden, and the store told that the overlay finished ("loading" = 1, which
// nothing reads). Content may leave it switched off for LoadingBeforeMenu to switch on, which
// makes the overlay last twice as long; a component that starts switched off starts when it is
// first switched on.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class MenuManager : public Component {
public:
    static constexpr float kWaitSeconds = 12;

    ObjectHandle MainCanvas;     // the menu's interface, shown when the wait is over
    ObjectHandle LoadingCanvas;  // the overlay, hidden then

    static void Describe(TypeBuilder<MenuManager>& t);

    void OnStart() override;

private:
    Routine WaitThenShowMenu();
};

} // namespace pt
