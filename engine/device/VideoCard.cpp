#include "engine/device/VideoCard.hpp"

#include <algorithm>

namespace pt {

bool VideoCard::Open(float seconds, std::function<void(bool watched)> onEnd) {
    if (open() || !onEnd) return false;
    length_ = std::max(0.0f, seconds);
    elapsed_ = 0;
    onEnd_ = std::move(onEnd);
    return true;
}

void VideoCard::PressClose() {
    if (open()) End(false);
}

void VideoCard::Advance(float realSeconds) {
    if (!open()) return;
    elapsed_ = std::min(length_, elapsed_ + std::max(0.0f, realSeconds));
    if (elapsed_ >= length_) End(true);
}

void VideoCard::End(bool watched) {
    auto fn = std::move(onEnd_);
    onEnd_ = nullptr;  // closed before the call, so the listener may open the next card
    fn(watched);
}

} // namespace pt
