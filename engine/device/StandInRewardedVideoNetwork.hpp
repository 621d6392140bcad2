#pragma once
// The desktop's rewarded-video network: a load completes a moment after it is asked for, and
// showing the loaded video plays the device's full-screen card. Played to the end it grants the
// reward and then closes; closed early it only closes.
#include <string>

#include "engine/device/RewardedVideoNetwork.hpp"
#include "engine/device/VideoCard.hpp"

namespace pt {

class StandInRewardedVideo : public RewardedVideo {
public:
    static constexpr float kLoadSeconds = 1.0f;
    static constexpr float kVideoSeconds = 3.0f;
    static constexpr double kRewardAmount = 10;
    static constexpr const char* kRewardType = "coins";

    explicit StandInRewardedVideo(VideoCard& card) : card_(card) {}

    void LoadAd(const std::string& unitId) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;
    void Advance(float realSeconds);

private:
    VideoCard& card_;
    bool loaded_ = false;
    bool loading_ = false;
    float untilLoaded_ = 0;
    int outcome_ = 0;  // 0 none owed, 1 closed, 2 rewarded then closed
};

class StandInRewardedVideoNetwork : public RewardedVideoNetwork {
public:
    explicit StandInRewardedVideoNetwork(VideoCard& card) : video_(card) {}

    void Initialize(const std::string& appId) override {
        if (!appId.empty()) initialized_ = true;
    }
    bool IsInitialized() const override { return initialized_; }
    RewardedVideo& Instance() override { return video_; }
    void Advance(float realSeconds) override { video_.Advance(realSeconds); }

private:
    bool initialized_ = false;
    StandInRewardedVideo video_;
};

} // namespace pt
