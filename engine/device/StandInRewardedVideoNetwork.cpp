#include "engine/device/StandInRewardedVideoNetwork.hpp"

namespace pt {

void StandInRewardedVideo::LoadAd(const std::string& unitId) {
    if (unitId.empty() || loaded_ || loading_) return;
    loading_ = true;
    untilLoaded_ = kLoadSeconds;
}

void StandInRewardedVideo::Show() {
    if (!loaded_ || card_.open()) return;
    loaded_ = false;
    card_.Open(kVideoSeconds, [this](bool watched) { outcome_ = watched ? 2 : 1; });
}

void StandInRewardedVideo::Advance(float realSeconds) {
    if (loading_) {
        untilLoaded_ -= realSeconds;
        if (untilLoaded_ <= 0) {
            loading_ = false;
            loaded_ = true;
        }
    }
    // The events go out here rather than from the card's end, so game code never runs inside
    // the card's own bookkeeping.
    int outcome = outcome_;
    outcome_ = 0;
    if (outcome == 2) RaiseRewarded({kRewardAmount, kRewardType});
    if (outcome >= 1) RaiseClosed();
}

} // namespace pt
