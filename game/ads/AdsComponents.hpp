#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// The ads folder's component types: the ad manager and the cross-promotion buttons.
void RegisterAdsComponents(ComponentRegistry& registry);

} // namespace pt
