/*
 * Times readiness with a countdown, plays videos on the shared card, and queues each result so
 * that callers hear it from Advance.
 */
#include "engine/device/StandInVideoNetwork.hpp"

#include <algorithm>

namespace pt {

void StandInVideoNetwork::Initialize(const std::string& gameId) {
    if (initialized_ || gameId.empty()) return;
    initialized_ = true;
    untilReady_ = kReadySeconds;
}

bool StandInVideoNetwork::IsReady(const std::string& placement) const {
    return initialized_ && untilReady_ <= 0 && !placement.empty() && !card_.open();
}

void StandInVideoNetwork::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    if (!onResult) onResult = [](ShowResult) {};
    if (!IsReady(placement)) {
        owed_.push_back([onResult] { onResult(ShowResult::Failed); });
        return;
    }
    untilReady_ = kReadySeconds;  // the next video loads while this one plays
    card_.Open(kVideoSeconds, [this, onResult](bool watched) {
        owed_.push_back([onResult, watched] { onResult(watched ? ShowResult::Finished : ShowResult::Skipped); });
    });
}

void StandInVideoNetwork::Advance(float realSeconds) {
    // From 1.0, frames of 0.4 seconds leave 0.6, 0.2 and then 0, where the floor holds it and a
    // video is ready.
    if (initialized_) untilReady_ = std::max(0.0f, untilReady_ - realSeconds);
    // The list is moved out first, so a handler may call Show again: a failure it causes waits for
    // the next Advance.
    auto owed = std::move(owed_);
    owed_.clear();
    for (auto& fn : owed) fn();
}

} // namespace pt
