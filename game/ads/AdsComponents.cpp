/*
 * Ties each ads component class to the name it is registered under, in whichever registry the
 * caller passes.
 */
#include "game/ads/AdsComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/Promos.hpp"
#include "game/ads/WatchVideo.hpp"

namespace pt {

void RegisterAdsComponents(ComponentRegistry& registry) {
    Register<AdManager>(registry, "AdManager");
    Register<Promos>(registry, "Promos");
    Register<WatchVideo>(registry, "WatchVideo");
}

} // namespace pt
