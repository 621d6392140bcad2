#include "engine/ui/FillOverTime.hpp"

#include <algorithm>

#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Image.hpp"

namespace pt {

void FillOverTime::OnStart() {
    image_ = object().Get<Image>();
    if (!image_) log().Error("FillOverTime on '" + object().Path() + "': the object has no Image to fill");
    Apply();
}

void FillOverTime::OnUpdate() {
    if (!image_ || elapsed_ >= seconds) return;
    elapsed_ = std::min(seconds, elapsed_ + deltaTime());
    Apply();
}

void FillOverTime::Apply() {
    if (!image_) return;
    // A zero or negative time is a bar that is full at once.
    const float k = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
    image_->SetFillAmount(from + (to - from) * k);
}

} // namespace pt
