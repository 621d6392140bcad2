#pragma once
// The ad manager: one for the whole run, made with the first scene and kept across scene loads.
// It starts the two ad networks, keeps the rewarded video loaded for the screens that offer one,
// and opens the store links (rate the game, the publisher's other games).
//
// The menu scene that holds it is loaded again and again; each time the copy it brings finds the
// registered manager and removes itself before it can start anything.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class RewardedVideo;

class AdManager : public Component {
public:
    // The single ad manager; empty until the first one is made and after it is removed.
    static AdManager* instance;
    // The rewarded-video network's singleton, taken at each request; the rewarded-video screens
    // show it and listen to its events.
    RewardedVideo* rewardBasedVideo = nullptr;

    static void Describe(TypeBuilder<AdManager>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;

    // Loads the next rewarded video: at start and after every close of the last one.
    void RequestRewardBasedVideo();
    // The game's own page in the store.
    void RateUs();
    // The store's list of the publisher's games.
    void MoreGames();

    // The two links, as they are opened.
    static std::string RateLink();
    static std::string MoreGamesLink();
};

} // namespace pt
