#include "game/ads/AdsComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/Promos.hpp"

namespace pt {

void RegisterAdsComponents(ComponentRegistry& registry) {
    Register<AdManager>(registry, "AdManager");
    Register<Promos>(registry, "Promos");
}

} // namespace pt
