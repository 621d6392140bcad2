#include "game/ads/AdsComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/ads/AdManager.hpp"

namespace pt {

void RegisterAdsComponents(ComponentRegistry& registry) { Register<AdManager>(registry, "AdManager"); }

} // namespace pt
