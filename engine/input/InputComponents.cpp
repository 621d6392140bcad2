// The content tables of the touch kit, and their registration.
#include "engine/input/Input.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/input/TouchButton.hpp"
#include "engine/input/TouchPad.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

// Each string is the name its field is known by outside C++, kept apart from the member it points
// at, so renaming a member leaves the string as it is.
void Joystick::Describe(TypeBuilder<Joystick>& t) {
    t.Field("range", &Joystick::range);
    t.Field("deadZone", &Joystick::deadZone);
}

void TouchPad::Describe(TypeBuilder<TouchPad>& t) { t.Field("sensitivity", &TouchPad::sensitivity); }

void TouchButton::Describe(TypeBuilder<TouchButton>& t) { t.Field("button", &TouchButton::button); }

// Each component is listed by type and by a separate name string.
void RegisterInputComponents(ComponentRegistry& registry) {
    Register<Joystick>(registry, "Joystick");
    Register<TouchPad>(registry, "TouchPad");
    Register<TouchButton>(registry, "TouchButton");
}

} // namespace pt
