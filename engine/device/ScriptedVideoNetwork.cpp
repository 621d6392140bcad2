/*
 * Records the game's requests and holds one result callback, which stands for the playing video
 * until Finish hands it a result.
 */
#include "engine/device/ScriptedVideoNetwork.hpp"

namespace pt {

void ScriptedVideoNetwork::Initialize(const std::string& id) {
    if (initializeCalls++ == 0) gameId = id;
}

void ScriptedVideoNetwork::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    shows.push_back(placement);
    // A second show during a video fails at once, before Show returns, and leaves the first
    // video's callback in place.
    if (!IsReady(placement) || pending_) {
        if (onResult) onResult(ShowResult::Failed);
        return;
    }
    pending_ = std::move(onResult);
}

void ScriptedVideoNetwork::SetReady(const std::string& placement, bool ready) {
    if (ready) ready_.insert(placement); else ready_.erase(placement);
}

bool ScriptedVideoNetwork::Finish(ShowResult result) {
    if (!pending_) return false;
    auto fn = std::move(pending_);
    pending_ = nullptr;  // before the call, so the handler may show the next one
    if (fn) fn(result);
    return true;
}

} // namespace pt
