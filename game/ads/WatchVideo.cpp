/*
 * Offers a video through one of two networks and turns the outcome into either a reward or a
 * message. The video network answers a show through a callback, while the rewarded video answers
 * through the two handlers attached here; both paths meet in ifvideowatched or ShowNotWatched. The
 * attached video pointer doubles as the listening flag, so Attach and Detach can be called
 * repeatedly. The coin balance lives in the progress store, not in this component.
 */
#include "game/ads/WatchVideo.hpp"

#include <charconv>
#include <string>

#include "engine/device/Device.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"

namespace pt {

void WatchVideo::Describe(TypeBuilder<WatchVideo>& t) {
    t.Field("CoinsText", &WatchVideo::CoinsText);
    t.Field("NotAvailPopup", &WatchVideo::NotAvailPopup);
    t.Field("WatchVideoPopup", &WatchVideo::WatchVideoPopup);
    t.Field("MainCanvas", &WatchVideo::MainCanvas);
    t.Field("updatecoins", &WatchVideo::updatecoins);
    t.Field("NotAvailText", &WatchVideo::NotAvailText);
    t.Field("NoVideoMessage", &WatchVideo::NoVideoMessage);
    t.Field("SkippedMessage", &WatchVideo::SkippedMessage);
    t.Field("coins", &WatchVideo::coins);
    t.Field("Watched", &WatchVideo::Watched);
    t.Op("watchvideo", &WatchVideo::watchvideo);
    t.Op("ShowRewardedAd", &WatchVideo::ShowRewardedAd);
    t.Op("OffTarget", &WatchVideo::OffTarget);
    t.Op("HandleShowResult", &WatchVideo::HandleShowResult);
    t.Op("HandleRewardBasedVideoClosed", &WatchVideo::HandleRewardBasedVideoClosed);
    t.Op("ifvideowatched", &WatchVideo::ifvideowatched);
    t.Op("ifvideonotwatched", &WatchVideo::ifvideonotwatched);
}

namespace {

// The reported amount as the network's own number: "200", "2.5", never "2.000000".
std::string Decimal(double amount) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same number.
    // An amount too long for the buffer reports an error and falls to std::to_string.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    if (error != std::errc()) return std::to_string(amount);
    // to_chars writes no terminating zero, so the end pointer marks the length.
    return std::string(buffer, end);
}

}  // namespace

void WatchVideo::OnStart() { Attach(); }

void WatchVideo::OnRemove() { Detach(); }

AdManager* WatchVideo::Manager() const {
    AdManager* manager = AdManager::instance;
    // The static pointer is shared by all scenes, so a manager living in another scene counts as
    // none.
    return manager && &manager->scene() == &scene() ? manager : nullptr;
}

void WatchVideo::Attach() {
    // Attaching twice would register the handlers twice and pay one video's reward twice.
    if (video_) return;
    AdManager* manager = Manager();
    if (!manager || !manager->rewardBasedVideo) return;  // tried again before a video is shown
    video_ = manager->rewardBasedVideo;
    // Both handlers capture this component's bare pointer, so they have to be removed before it
    // goes; OnRemove does that through Detach.
    rewardedId_ = video_->AddRewardedHandler([this](const Reward& r) { HandleRewardBasedVideoRewarded(r); });
    closedId_ = video_->AddClosedHandler([this] { HandleRewardBasedVideoClosed(); });
}

void WatchVideo::Detach() {
    if (!video_) return;
    video_->RemoveHandler(rewardedId_);
    video_->RemoveHandler(closedId_);
    // Clearing the pointer lets a later Attach register again and makes a second Detach do
    // nothing.
    video_ = nullptr;
}

void WatchVideo::ShowRewardedAd() {
    VideoAdNetwork& network = scene().device().videoNetwork();
    if (network.IsReady(kPlacement)) {
        // The result comes in a later frame; by then this screen may have been left.
        Ref<WatchVideo> self(this);
        network.Show(kPlacement, [self](ShowResult result) {
            if (self) self->HandleShowResult(static_cast<int>(result));
        });
        return;
    }
    AdManager* manager = Manager();
    if (manager && manager->rewardBasedVideo && manager->rewardBasedVideo->IsLoaded()) {
        // A screen that started before the manager had its video listens from now on.
        Attach();
        // Show comes after Attach, so the reward and close events find their handlers in place.
        manager->rewardBasedVideo->Show();
        return;
    }
    // Neither network has a video ready, which ends like a failed one.
    ifvideonotwatched();
}

void WatchVideo::HandleShowResult(int result) {
    switch (static_cast<ShowResult>(result)) {
    case ShowResult::Finished:
        log().Info("The ad was successfully shown.");
        ifvideowatched();
        break;
    case ShowResult::Skipped:
        log().Info("The ad was skipped before reaching the end.");
        // A skip has its own message; a failure shares the one for no video.
        ShowNotWatched(SkippedMessage);
        break;
    case ShowResult::Failed:
        log().Error("The ad failed to be shown.");
        ifvideonotwatched();
        break;
    default: break;
    }
}

void WatchVideo::HandleRewardBasedVideoRewarded(const Reward& reward) {
    log().Info("HandleRewardBasedVideoRewarded event received for " + Decimal(reward.amount) + " " + reward.type);
    ifvideowatched();
}

void WatchVideo::HandleRewardBasedVideoClosed() {
    // The next video loads while the player plays on; a close without the reward credits nothing.
    if (AdManager* manager = Manager()) manager->RequestRewardBasedVideo();
}

void WatchVideo::ifvideowatched() {
    ProgressStore store(scene().store());
    // With 150 coins stored and the default reward of 200, this writes 350. At 0 coins the store
    // is left untouched.
    if (coins != 0) store.WriteInt(StoreKeys::TotalMoney, store.ReadInt(StoreKeys::TotalMoney) + coins);
    // Read back from the store, so the label shows the real balance even when no coins were added.
    if (CoinsText) CoinsText->text = std::to_string(store.ReadInt(StoreKeys::TotalMoney));
    if (WatchVideoPopup) {
        WatchVideoPopup->object().Hide();
        if (MainCanvas) MainCanvas->interactable = true;
    }
    // Runs last, so the bound operations find the coins stored and the offer popup hidden.
    for (const OpBinding& then : Watched) then.Invoke();
}

void WatchVideo::ifvideonotwatched() { ShowNotWatched(NoVideoMessage); }

void WatchVideo::ShowNotWatched(const std::string& message) {
    if (WatchVideoPopup) WatchVideoPopup->object().Hide();
    // Blocks the screen behind the message; OffTarget frees it when the popup is closed.
    if (MainCanvas) MainCanvas->interactable = false;
    if (NotAvailText) NotAvailText->text = message;
    if (NotAvailPopup) NotAvailPopup->object().Show();
}

void WatchVideo::OffTarget(ObjectHandle target) {
    if (target) target->Hide();
    // Freed even when the target is empty.
    if (MainCanvas) MainCanvas->interactable = true;
}

} // namespace pt
