#pragma once
// The rewarded-video network: started with the app id, it holds one rewarded video for the whole
// run (a platform singleton), which the game loads, shows and listens to.
#include <string>

#include "engine/device/RewardedVideo.hpp"

namespace pt {

class RewardedVideoNetwork {
public:
    virtual ~RewardedVideoNetwork() = default;

    // Starts the network for the app id. Starting it again does nothing more.
    virtual void Initialize(const std::string& appId) = 0;
    virtual bool IsInitialized() const = 0;
    // The network's one rewarded video; the same object for the whole run.
    virtual RewardedVideo& Instance() = 0;

    // Called by the device at the start of every frame with the frame's real (unscaled) time.
    virtual void Advance(float realSeconds) { (void)realSeconds; }
};

} // namespace pt
