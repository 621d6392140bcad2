#include "engine/input/TouchPad.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

void TouchPad::OnPointerDown(const PointerEvent& e) {
    if (finger_ < 0) finger_ = e.finger;
}

void TouchPad::OnPointerDrag(const PointerEvent& e) {
    if (e.finger != finger_) return;
    // Pixels to reference-height pixels, so a swipe over a third of the screen turns as far on a
    // small phone as on a tablet.
    float k = sensitivity * 720.0f / scene().ui().screenSize().y;
    scene().input().AddLook(InputSource::Touch, {e.delta.x * k, -e.delta.y * k});
}

void TouchPad::OnPointerUp(const PointerEvent& e, bool) {
    if (e.finger == finger_) finger_ = -1;
}

} // namespace pt
