#pragma once
// A screen's offer of a rewarded video for coins (the shop's popup for too few coins, for one).
// It tries the video network first and the ad manager's rewarded video second; a video watched to
// the end adds 200 coins, and a skipped, failed or missing one shows the not-available popup.
//
// It listens to the rewarded video's two events from its start until it is removed, so a screen
// that was left (each visit to the shop brings a new one) never credits a later video. Every
// reference may be left empty in the content and is tested before use.
//
// A screen that offers something other than coins for the video (the level's skip dialog) sets
// `coins` to 0 and binds what the video buys in `Watched`.
#include <string>
#include <vector>

#include "engine/device/RewardedVideo.hpp"
#include "engine/runtime/Binding.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class AdManager;
class CanvasGroup;
class Image;
class Text;

class WatchVideo : public Component {
public:
    // The video network's placement for rewarded videos.
    static constexpr const char* kPlacement = "rewardedVideo";
    // Coins for a video watched to the end, whatever the network reports.
    static constexpr int kReward = 200;

    Ref<Text> CoinsText;          // the coin label to update after a reward
    Ref<Image> NotAvailPopup;     // says that no video is available
    Ref<Image> WatchVideoPopup;   // offers the video
    Ref<CanvasGroup> MainCanvas;  // the screen's interface, blocked while a popup is open
    bool updatecoins = false;     // not used
    // The not-available popup's message, and what it says for each way to end there: a skipped
    // video must not read as if none had been offered.
    Ref<Text> NotAvailText;
    std::string NoVideoMessage = "No video is available right now.";
    std::string SkippedMessage = "You skipped the video, so no coins were earned.";
    int coins = kReward;          // added for a video watched to the end
    std::vector<OpBinding> Watched;  // run after a video watched to the end

    static void Describe(TypeBuilder<WatchVideo>& t);

    void OnStart() override;
    void OnRemove() override;

    // The offer popup's button.
    void watchvideo() { ShowRewardedAd(); }
    void ShowRewardedAd();
    // Closes a popup and frees the interface.
    void OffTarget(ObjectHandle target);
    // The video network's result: failed 0, skipped 1, finished 2.
    void HandleShowResult(int result);
    // The rewarded video's events.
    void HandleRewardBasedVideoRewarded(const Reward& reward);
    void HandleRewardBasedVideoClosed();
    // The two outcomes.
    void ifvideowatched();
    void ifvideonotwatched();

    bool listening() const { return video_ != nullptr; }

private:
    void ShowNotWatched(const std::string& message);
    // The registered ad manager, when it belongs to this component's world.
    AdManager* Manager() const;
    void Attach();
    void Detach();

    // The video our handlers are attached to: the device owns it for the whole run, so it
    // outlives this component (the ad manager may already be gone when we are removed).
    RewardedVideo* video_ = nullptr;
    AdHandlerId rewardedId_ = 0;
    AdHandlerId closedId_ = 0;
};

} // namespace pt
