#pragma once
// A rewarded-video network for tests: the test completes loads, grants rewards and closes the
// video, and reads back what the game asked for.
#include <string>

#include "engine/device/RewardedVideoNetwork.hpp"

namespace pt {

class ScriptedRewardedVideo : public RewardedVideo {
public:
    void LoadAd(const std::string& unitId) override;
    bool IsLoaded() const override { return loaded_; }
    // Shows the loaded video (it is then no longer loaded); without one only counts the call.
    void Show() override;

    // A load asked for completes at once when set, else only through CompleteLoad.
    bool loadsAtOnce = false;
    // Completes the load asked for last; false when no load is pending.
    bool CompleteLoad();
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    bool showing() const { return showing_; }
    void GrantReward(double amount, const std::string& type) { RaiseRewarded({amount, type}); }
    // The player closes the video.
    void Close();

    int loadCalls = 0;
    std::string lastUnitId;
    int showCalls = 0;  // every call, also without a loaded video
    int shown = 0;      // videos that really played

private:
    bool loaded_ = false;
    bool loadPending_ = false;
    bool showing_ = false;
};

class ScriptedRewardedVideoNetwork : public RewardedVideoNetwork {
public:
    void Initialize(const std::string& id) override {
        if (initializeCalls++ == 0) appId = id;
    }
    bool IsInitialized() const override { return initializeCalls > 0; }
    RewardedVideo& Instance() override { return video; }

    int initializeCalls = 0;  // every call, the repeated ones included
    std::string appId;        // of the first call
    ScriptedRewardedVideo video;
};

} // namespace pt
