#pragma once
// An on-screen button of the touch kit: holds the named button ("Jump", "Sprint", "Fire1", "Fire2",
// "Eating") while a finger is down on it, wherever the finger then slides.
#include <string>

#include "engine/ui/PointerTarget.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class TouchButton : public PointerTarget {
public:
    std::string button = "Jump";

    static void Describe(TypeBuilder<TouchButton>& t);

    bool held() const { return finger_ >= 0; }

    void OnCreate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;
    void OnDisable() override;

private:
    int finger_ = -1;
};

} // namespace pt
