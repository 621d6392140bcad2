#pragma once
// The desktop and phone devices through SDL: the only input file that includes SDL. The window
// loop passes every event here.
//
// Keyboard: WASD and the arrows give "Horizontal"/"Vertical", Space "Jump", Shift "Sprint" (and
// the LeftShift key), J "Fire1", K "Fire2", E "Eating", Escape (or a phone's back button) the Back
// key, N the N key; every key also answers its own key query.
// Mouse: the left button is a finger on the UI (buttons, touch kit); pressed where no UI takes it,
// it is "Fire1". Dragging with the right button looks around ("Mouse X"/"Mouse Y").
// Touch: every finger goes to the UI control it went down on.
// Gamepads: SDL's game controller events (plugging in and out too), mapped in Input.hpp.
union SDL_Event;

namespace pt {

class Scene;

void HandleSdlEvent(Scene& scene, const SDL_Event& event);

} // namespace pt
