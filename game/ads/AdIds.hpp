#pragma once
// The publisher's settings for the ad networks and the store links. They change per publisher
// and per title, never per player, so they are code rather than content.
#include <string_view>

namespace pt {

struct AdIds {
    // The game's own store package name (dot-separated lower-case words): the rate link.
    static constexpr std::string_view GAME_BUNDLE_ID = "com.pawtrail.kitten";
    // The video network's game id: 7 decimal digits.
    static constexpr std::string_view VIDEO_ADS_ID = "3817265";
    // The rewarded-video network's app id: the publisher number and the app number, joined by a
    // tilde after the network's fixed prefix.
    static constexpr std::string_view REWARD_NETWORK_APP_ID = "rv-app-pub-4920574318265301~7361029485";
    // Its ad unit id: the same publisher number and the unit number, joined by a slash.
    static constexpr std::string_view REWARD_NETWORK_VIDEO_ID = "rv-app-pub-4920574318265301/2958173640";
    // The publisher's name as the store lists it: the more-games link searches for it.
    static constexpr std::string_view PUBLISHER_NAME = "Pawtrail Games";
};

} // namespace pt
