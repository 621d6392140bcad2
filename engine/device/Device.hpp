#pragma once
// The device the game runs on, as the game sees it: opening an address (its store links),
// quitting, and the two ad networks that serve rewarded videos. The networks are platform
// singletons: the device keeps one of each for the whole run, so a scene loaded again finds them
// already started. By default they are the desktop stand-ins; tests put in scripted ones.
//
// Headless, an opened address is only recorded. On the desktop it is also handed to xdg-open,
// started directly with an argument vector (never through a shell) after the address has passed
// the store-link check of StoreLink.hpp.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/device/RewardedVideoNetwork.hpp"
#include "engine/device/VideoAdNetwork.hpp"
#include "engine/device/VideoCard.hpp"
#include "engine/device/VideoCardView.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

class Device : public Service {
public:
    explicit Device(Scene& scene);
    ~Device() override;

    // Opens a store link; false, with a log line naming the address, when it is refused or the
    // opener could not be started.
    bool OpenAddress(const std::string& address);
    // Every address opened, as the game gave it, oldest first.
    const std::vector<std::string>& openedAddresses() const { return opened_; }
    // The program the desktop hands web addresses to; a bare name is looked up on PATH.
    void SetOpenerProgram(std::string program) { opener_ = std::move(program); }

    // Asks the frame loop to end after this frame.
    void Quit();

    // ---- focus: whether the player is with the game
    // The window loop reports its window's focus and the app's trips to the background here.
    // Losing it pauses every sound at once (Audio::SetPaused) and commits the store (a phone may
    // end the app in the background without another word); getting it back resumes the sound.
    void SetFocused(bool focused);
    bool focused() const { return focused_; }
    // True for the one frame after the focus was lost (read in that frame's updates), so a level
    // can open its pause dialog.
    bool focusLostThisFrame() const { return lostThisFrame_; }

    // ---- fullscreen (a desktop window)
    // The choice is remembered in the store under this key (1 fullscreen, 0 or absent a window).
    static constexpr std::string_view kFullscreenKey = "Fullscreen";
    bool fullscreen() const;
    // Saves the choice and hands it to the window (see SetFullscreenHandler); without a window
    // only the choice is saved.
    void SetFullscreen(bool on);
    // The window loop's way to follow the choice; empty to stop.
    void SetFullscreenHandler(std::function<void(bool)> handler) { fullscreenHandler_ = std::move(handler); }
    bool hasWindow() const { return static_cast<bool>(fullscreenHandler_); }

    VideoAdNetwork& videoNetwork();
    RewardedVideoNetwork& rewardedVideoNetwork();
    // Replaces a network (tests: the scripted ones); do it before anything starts one.
    void SetVideoNetwork(std::unique_ptr<VideoAdNetwork> network) { video_ = std::move(network); }
    void SetRewardedVideoNetwork(std::unique_ptr<RewardedVideoNetwork> network) { rewarded_ = std::move(network); }
    // The full-screen card the stand-ins show, and its overlay with the close button.
    VideoCard& videoCard() { return card_; }
    const VideoCardView& videoCardView() const { return view_; }

    // The networks' own clocks run on real time: a video plays on while the game is paused.
    void OnInputPhase() override;

private:
    bool Spawn(const std::string& webAddress);
    void ReapOpeners();

    bool focused_ = true;
    bool lostPending_ = false, lostThisFrame_ = false;
    std::function<void(bool)> fullscreenHandler_;
    std::vector<std::string> opened_;
    std::string opener_ = "xdg-open";
    std::vector<pid_t> openers_;  // started and not yet reaped
    VideoCard card_;
    VideoCardView view_{scene(), card_};
    std::unique_ptr<VideoAdNetwork> video_;
    std::unique_ptr<RewardedVideoNetwork> rewarded_;
};

} // namespace pt
