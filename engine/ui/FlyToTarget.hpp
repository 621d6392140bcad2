#pragma once
// Sends its UI rectangle flying onto another one each time its object is shown: after `delay`
// seconds it moves from where the layout put it to the centre of `Target` over `seconds` (game
// time), then hides itself. The success dialog's coins fly so to the coin counter. Shown again, it
// starts over from its own place.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class RectTransform;

class FlyToTarget final : public Component {
public:
    ObjectHandle Target;  // a UI rectangle on the same canvas
    float delay = 0;
    float seconds = 0.8f;
    bool hideOnArrival = true;

    static void Describe(TypeBuilder<FlyToTarget>& t);

    void OnCreate() override;
    void OnEnable() override;

    bool flying() const { return flying_; }

private:
    void TakeOff();
    RectTransform* rect_ = nullptr;
    Vec2 home_{};
    bool flying_ = false;
    TweenId tween_ = 0;
};

} // namespace pt
