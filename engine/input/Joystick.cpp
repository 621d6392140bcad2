/*
 * Turns one finger's position within the stick's rectangle into the horizontal and vertical axes
 * of the touch source. A press or drag aims the stick and reports at once; lifting the finger or
 * disabling the stick feeds zeros, since a fed value otherwise stays.
 */
#include "engine/input/Joystick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

// A second finger takes the stick over: finger_ now names it, so the first one's drags and release
// are ignored.
void Joystick::OnPointerDown(const PointerEvent& e) {
    finger_ = e.finger;
    Aim(e.screen);
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
    if (e.finger == finger_) Aim(e.screen);
}

void Joystick::OnPointerUp(const PointerEvent& e, bool) {
    if (e.finger != finger_) return;
    finger_ = -1;
    value_ = {};
    Report();
}

void Joystick::OnEnable() { scene().input().StickShown(*this); }

void Joystick::OnDisable() {
    // Hiding the stick under a held thumb (the opening sequence does) must not leave the kitten
    // walking.
    finger_ = -1;
    value_ = {};
    // Feeds the zeros only if the scene has an input service.
    if (Input* in = scene().FindService<Input>()) {
        in->Feed(InputSource::Touch, InputAxis::Horizontal, 0);
        in->Feed(InputSource::Touch, InputAxis::Vertical, 0);
    }
}

void Joystick::Aim(Vec2 screen) {
    UiRect r = object().Get<RectTransform>() ? object().Get<RectTransform>()->screenRect()
                                             : UiRect{0, 0, scene().ui().screenSize().x, scene().ui().screenSize().y};
    Vec2 c = r.center();
    // The floor of one pixel keeps an empty rectangle from causing a division by zero.
    float rx = std::max(r.width * 0.5f * range, 1.0f), ry = std::max(r.height * 0.5f * range, 1.0f);
    // Screen y runs down; InputAxis::Vertical is positive up.
    Vec2 v{(screen.x - c.x) / rx, (c.y - screen.y) / ry};
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Limits the length but keeps the direction: with both radii 100, a finger 300 pixels to the
    // right gives (3, 0), then (1, 0).
    if (len > 1) v = v * (1 / len);
    if (len < deadZone) v = {};
    value_ = v;
    Report();
}

void Joystick::Report() {
    Input& in = scene().input();
    in.Feed(InputSource::Touch, InputAxis::Horizontal, value_.x);
    in.Feed(InputSource::Touch, InputAxis::Vertical, value_.y);
}

} // namespace pt
