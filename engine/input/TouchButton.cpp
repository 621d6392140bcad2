#include "engine/input/TouchButton.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Log.hpp"

namespace pt {

void TouchButton::OnCreate() { Id(); }
void TouchButton::OnStart() { Id(); }

int TouchButton::Id() {
    // Content names are checked as the scene is read; this catches one set by code. The id is
    // looked up again only when the name changes.
    if (idName_ == button.name) return id_;
    idName_ = button.name;
    id_ = Input::ButtonIndex(button.name);
    if (id_ < 0) log().Error("TouchButton on '" + object().Path() + "': there is no button named '" + button.name + "'");
    return id_;
}

void TouchButton::OnPointerDown(const PointerEvent& e) {
    if (finger_ >= 0 || Id() < 0) return;  // a second finger on the same button changes nothing
    finger_ = e.finger;
    scene().input().FeedButton(InputSource::Touch, static_cast<InputButton>(id_), true);
}

void TouchButton::OnPointerUp(const PointerEvent& e, bool) {
    if (e.finger != finger_) return;
    finger_ = -1;
    scene().input().FeedButton(InputSource::Touch, static_cast<InputButton>(id_), false);
}

void TouchButton::OnDisable() {
    if (finger_ < 0) return;
    finger_ = -1;
    if (Input* in = scene().FindService<Input>()) in->FeedButton(InputSource::Touch, static_cast<InputButton>(id_), false);
}

} // namespace pt
