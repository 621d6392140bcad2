#pragma once
// The rewarded-video network's singleton video: loaded with an ad unit id, asked whether it has
// loaded, shown, and heard through two events (reward granted, video closed). Components attach
// handlers with ids and detach them when they go, so a screen that was left never hears a later
// video.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pt {

struct Reward {
    double amount = 0;
    std::string type;
};

using AdHandlerId = uint64_t;

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;

    virtual void LoadAd(const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded video; without one it does nothing.
    virtual void Show() = 0;

    AdHandlerId AddRewardedHandler(std::function<void(const Reward&)> handler);
    AdHandlerId AddClosedHandler(std::function<void()> handler);
    // Detaches a handler of either event; an unknown or already detached id is ignored.
    void RemoveHandler(AdHandlerId id);
    size_t handlerCount() const { return rewarded_.size() + closed_.size(); }

protected:
    // Handlers attached or detached by a handler take effect from the next event.
    void RaiseRewarded(const Reward& reward);
    void RaiseClosed();

private:
    template <class F>
    struct Entry {
        AdHandlerId id;
        F fn;
    };
    std::vector<Entry<std::function<void(const Reward&)>>> rewarded_;
    std::vector<Entry<std::function<void()>>> closed_;
    AdHandlerId nextId_ = 1;
};

} // namespace pt
