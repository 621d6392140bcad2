#pragma once
// Something on the UI that takes presses: a button, or a control of the on-screen touch kit. The Ui
// service finds the top-most one under a finger, and the finger then stays with it (its drags and
// its release go to it, wherever they land) until it lifts, so several fingers can work several
// controls at once.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

struct PointerEvent {
    int finger = 0;
    Vec2 screen{};  // pixels, origin top-left, y down
    Vec2 delta{};   // pixels moved since the last event of this finger
};

class PointerTarget : public Component {
public:
    // Whether this target itself takes presses now (a button's own interactable switch); being
    // shown, enabled and under interactable canvas groups is checked by the Ui service.
    virtual bool interactableSelf() const { return true; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    // inside: the finger lifted over this target's rectangle. Also called (inside false) when the
    // target is hidden or disabled while held, so no control stays stuck.
    virtual void OnPointerUp(const PointerEvent&, bool inside) { (void)inside; }
};

} // namespace pt
