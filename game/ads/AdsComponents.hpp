#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// The ads folder's component types: the ad manager, the cross-promotion buttons and the rewarded
// video for coins.
void RegisterAdsComponents(ComponentRegistry& registry);

} // namespace pt
