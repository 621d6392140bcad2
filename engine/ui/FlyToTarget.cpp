#include "engine/ui/FlyToTarget.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

void FlyToTarget::OnCreate() {
    rect_ = object().Get<RectTransform>();
    const std::string where = "FlyToTarget on '" + object().Path() + "': ";
    if (!rect_) log().Error(where + "the object has no RectTransform");
    if (!Target || !Target->Get<RectTransform>()) log().Error(where + "Target is not a UI rectangle");
    if (rect_) home_ = rect_->anchoredPosition;
}

void FlyToTarget::OnEnable() {
    if (!rect_ || !Target || !Target->Get<RectTransform>()) return;
    if (tween_) scene().ui().StopTween(tween_);  // shown again mid-flight: start over
    rect_->anchoredPosition = home_;
    flying_ = true;
    if (delay > 0) Invoke(delay, [this] { TakeOff(); });
    else TakeOff();
}

void FlyToTarget::TakeOff() {
    if (!Target || !object().activeInHierarchy()) {
        flying_ = false;
        return;
    }
    // Both rectangles in canvas units (y up): the distance between their centres is how far the
    // anchored position has to go.
    const UiRect from = rect_->canvasRect(), to = Target->Get<RectTransform>()->canvasRect();
    const Vec2 target = rect_->anchoredPosition + (to.center() - from.center());
    tween_ = scene().ui().Tween(*rect_, target, seconds, kDefaultEase, [this] {
        flying_ = false;
        tween_ = 0;
        if (hideOnArrival) object().Hide();
    });
}

} // namespace pt
