#pragma once
// The on-screen movement stick: a finger that goes down on its rectangle and drags gives
// "Horizontal" and "Vertical" as its offset from the rectangle's centre over `range` (a fraction of
// the rectangle's half size), clamped to the unit circle; lifting the finger returns both to 0.
#include "engine/ui/PointerTarget.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class Joystick : public PointerTarget {
public:
    float range = 1;        // full deflection at this fraction of the half size
    float deadZone = 0.05f; // smaller deflections read as 0

    static void Describe(TypeBuilder<Joystick>& t);

    Vec2 value() const { return value_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Aim(Vec2 screen);
    void Report();
    int finger_ = -1;
    Vec2 value_{};
};

} // namespace pt
