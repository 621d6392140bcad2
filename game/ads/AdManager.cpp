/*
 * Runs the advertising side of the game from one component that outlives its scene. Creation
 * settles which copy stays, the start initializes both networks and asks for the first rewarded
 * video, and later requests go through the same method. The static pointer is how other components
 * reach the manager, so removal has to clear it.
 */
#include "game/ads/AdManager.hpp"

#include "engine/device/Device.hpp"
#include "engine/device/StoreLink.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "game/ads/AdIds.hpp"
#include "game/core/KeptAcrossLoads.hpp"

namespace pt {

AdManager* AdManager::instance = nullptr;

void AdManager::Describe(TypeBuilder<AdManager>& t) {
    t.Op("RequestRewardBasedVideo", &AdManager::RequestRewardBasedVideo);
    t.Op("RateUs", &AdManager::RateUs);
    t.Op("MoreGames", &AdManager::MoreGames);
}

void AdManager::OnCreate() {
    // A later copy, brought by its scene loaded again, is removed: removed objects get no start,
    // so it never touches the networks.
    KeepFirstCopy(*this, instance, "AdManager");
}

void AdManager::OnStart() {
    Device& device = scene().device();
    device.videoNetwork().Initialize(std::string(AdIds::VIDEO_ADS_ID));
    device.rewardedVideoNetwork().Initialize(std::string(AdIds::REWARD_NETWORK_APP_ID));
    RequestRewardBasedVideo();
}

void AdManager::OnRemove() {
    // A later copy being removed is not the registered one, so the first manager's pointer
    // survives it.
    if (instance == this) instance = nullptr;
}

void AdManager::RequestRewardBasedVideo() {
    rewardBasedVideo = &scene().device().rewardedVideoNetwork().Instance();
    rewardBasedVideo->LoadAd(std::string(AdIds::REWARD_NETWORK_VIDEO_ID));
}

void AdManager::RateUs() { scene().device().OpenAddress(RateLink()); }

void AdManager::MoreGames() { scene().device().OpenAddress(MoreGamesLink()); }

std::string AdManager::RateLink() { return "market://details?id=" + std::string(AdIds::GAME_BUNDLE_ID); }

std::string AdManager::MoreGamesLink() {
    // The publisher's name holds a space, so it is encoded for the query.
    return "market://search?q=pub:" + StoreLink::EncodeQuery(AdIds::PUBLISHER_NAME);
}

} // namespace pt
