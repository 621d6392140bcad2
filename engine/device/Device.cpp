#include "engine/device/Device.hpp"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/audio/Audio.hpp"
#include "engine/device/StandInRewardedVideoNetwork.hpp"
#include "engine/device/StandInVideoNetwork.hpp"
#include "engine/device/StoreLink.hpp"
#include "engine/store/IntStore.hpp"

extern char** environ;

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

bool Device::Spawn(const std::string& web) {
    ReapOpeners();
    std::string program = opener_;
    std::string arg = web;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        scene().log().Error("open address: could not start '" + program + "' for '" + web + "': " + std::strerror(rc));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void Device::ReapOpeners() {
    // The opener hands the address to the browser and exits; reaping it here keeps no zombie.
    std::erase_if(openers_, [this](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            scene().log().Warning("open address: '" + opener_ + "' exited with status " + std::to_string(WEXITSTATUS(status)));
        return true;  // reaped, or no longer ours (ECHILD)
    });
}

void Device::Quit() { scene().Quit(); }

void Device::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (!focused) lostPending_ = true;
    scene().audio().SetPaused(!focused);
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
