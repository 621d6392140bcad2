#include "engine/input/TouchButton.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Log.hpp"

namespace pt {

void TouchButton::OnCreate() {
    if (Input::ButtonIndex(button) < 0)
        log().Error("TouchButton on '" + object().Path() + "': there is no button named '" + button + "'");
}

void TouchButton::OnPointerDown(const PointerEvent& e) {
    if (finger_ >= 0) return;  // a second finger on the same button changes nothing
    finger_ = e.finger;
    scene().input().FeedButton(InputSource::Touch, button, true);
}

void TouchButton::OnPointerUp(const PointerEvent& e, bool) {
    if (e.finger != finger_) return;
    finger_ = -1;
    scene().input().FeedButton(InputSource::Touch, button, false);
}

void TouchButton::OnDisable() {
    if (finger_ < 0) return;
    finger_ = -1;
    if (Input* in = scene().FindService<Input>()) in->FeedButton(InputSource::Touch, button, false);
}

} // namespace pt
