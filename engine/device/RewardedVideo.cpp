#include "engine/device/RewardedVideo.hpp"

#include <algorithm>

namespace pt {

AdHandlerId RewardedVideo::AddRewardedHandler(std::function<void(const Reward&)> handler) {
    rewarded_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

AdHandlerId RewardedVideo::AddClosedHandler(std::function<void()> handler) {
    closed_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void RewardedVideo::RemoveHandler(AdHandlerId id) {
    std::erase_if(rewarded_, [id](const auto& e) { return e.id == id; });
    std::erase_if(closed_, [id](const auto& e) { return e.id == id; });
}

namespace {
// Calls each handler that was attached when the event began and is still attached when its turn
// comes: a handler may detach others (or itself) or attach new ones while the event runs.
template <class List, class... A>
void RaiseOn(List& list, const A&... args) {
    std::vector<AdHandlerId> ids;
    for (auto& e : list) ids.push_back(e.id);
    for (AdHandlerId id : ids) {
        auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
        if (it == list.end()) continue;
        auto fn = it->fn;  // a copy: the handler may detach itself and free its own entry
        fn(args...);
    }
}
} // namespace

void RewardedVideo::RaiseRewarded(const Reward& reward) { RaiseOn(rewarded_, reward); }
void RewardedVideo::RaiseClosed() { RaiseOn(closed_); }

} // namespace pt
