/*
 * Steps a rewarded video through pending, loaded and showing as the test directs; closing raises
 * only the closed event, so a reward has to be granted by its own call.
 */
#include "engine/device/ScriptedRewardedVideoNetwork.hpp"

namespace pt {

void ScriptedRewardedVideo::LoadAd(const std::string& unitId) {
    ++loadCalls;
    lastUnitId = unitId;
    if (loadsAtOnce) {
        loaded_ = true;
        loadPending_ = false;
    } else if (!loaded_) {
        loadPending_ = true;
    }
}

bool ScriptedRewardedVideo::CompleteLoad() {
    if (!loadPending_) return false;
    loadPending_ = false;
    loaded_ = true;
    return true;
}

void ScriptedRewardedVideo::Show() {
    ++showCalls;
    if (!loaded_ || showing_) return;
    loaded_ = false;
    showing_ = true;
    ++shown;
}

void ScriptedRewardedVideo::Close() {
    // Cleared before the event, so a closed handler can already show another loaded video.
    showing_ = false;
    RaiseClosed();
}

} // namespace pt
