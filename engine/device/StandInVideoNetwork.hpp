#pragma once
// The desktop's video network: ready a moment after it starts, and a shown placement plays the
// device's full-screen card. Played to the end it reports finished, closed early skipped, and a
// placement shown while not ready fails. After each show the next video takes the same moment
// to be ready again.
#include <functional>
#include <string>
#include <vector>

#include "engine/device/VideoAdNetwork.hpp"
#include "engine/device/VideoCard.hpp"

namespace pt {

class StandInVideoNetwork : public VideoAdNetwork {
public:
    static constexpr float kReadySeconds = 1.0f;
    static constexpr float kVideoSeconds = 3.0f;

    explicit StandInVideoNetwork(VideoCard& card) : card_(card) {}

    void Initialize(const std::string& gameId) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
    void Advance(float realSeconds) override;

private:
    VideoCard& card_;
    bool initialized_ = false;
    float untilReady_ = 0;
    // Results owed to callers, delivered in the next Advance as a phone SDK would: never from
    // inside Show.
    std::vector<std::function<void()>> owed_;
};

} // namespace pt
