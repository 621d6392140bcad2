#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// The ads folder's component types: the ad manager.
void RegisterAdsComponents(ComponentRegistry& registry);

} // namespace pt
