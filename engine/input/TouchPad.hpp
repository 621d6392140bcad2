#pragma once
// The on-screen look area: a finger dragged on it gives "Mouse X" and "Mouse Y" from its movement
// in the frame (pixels scaled to the 720-pixel reference height, times `sensitivity`), so a
// thumb's swipe turns the camera about as far as the same swipe of a mouse. Up on the screen is
// positive "Mouse Y".
#include "engine/ui/PointerTarget.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class TouchPad : public PointerTarget {
public:
    float sensitivity = 0.1f;

    static void Describe(TypeBuilder<TouchPad>& t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;

private:
    int finger_ = -1;
};

} // namespace pt
