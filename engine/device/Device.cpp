#include "engine/device/Device.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/device/StandInRewardedVideoNetwork.hpp"
#include "engine/device/StandInVideoNetwork.hpp"
#include "engine/device/StoreLink.hpp"
#include "engine/store/IntStore.hpp"

namespace pt {

Device& Scene::device() { return GetService<Device>(); }

namespace {
// An address as it may safely stand in a log line: control characters escaped, length capped.
std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 240)) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    if (s.size() > 240) out += "...";
    return out;
}
} // namespace

Device::Device(Scene& scene) : Service(scene) {}

Device::~Device() { ReapOpeners(); }

bool Device::OpenAddress(const std::string& address) {
    std::string web = StoreLink::WebAddress(address);
    if (web.empty()) {
        scene().log().Error("open address: refused '" + Printable(address) + "': not a store link this game opens");
        return false;
    }
    opened_.push_back(address);
    if (scene().options().headless) return true;
    return Spawn(web);
}

void Device::Quit() { scene().Quit(); }

void Device::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    scene().audio().SetPaused(!focused);
    if (focused) return;
    lostPending_ = true;
    // A phone may end an app in the background without another word: what was set so far goes to
    // disk now, not with the end of a frame that may never come.
    scene().store().WaitUntilSaved();
}

bool Device::fullscreen() const { return scene().store().Get(kFullscreenKey).value_or(0) != 0; }

void Device::SetFullscreen(bool on) {
    scene().store().Set(kFullscreenKey, on ? 1 : 0);
    if (fullscreenHandler_) fullscreenHandler_(on);
}

VideoAdNetwork& Device::videoNetwork() {
    if (!video_) video_ = std::make_unique<StandInVideoNetwork>(card_);
    return *video_;
}

RewardedVideoNetwork& Device::rewardedVideoNetwork() {
    if (!rewarded_) rewarded_ = std::make_unique<StandInRewardedVideoNetwork>(card_);
    return *rewarded_;
}

void Device::OnInputPhase() {
    lostThisFrame_ = lostPending_;
    lostPending_ = false;
    float dt = scene().time().unscaledDeltaTime;
    card_.Advance(dt);
    if (video_) video_->Advance(dt);
    if (rewarded_) rewarded_->Advance(dt);
    view_.Sync();
    if (!openers_.empty()) ReapOpeners();
}

} // namespace pt
