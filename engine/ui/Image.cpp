/*
 * Pins a requested fill to 0..1: 1.3 is stored as 1.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>

namespace pt {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

} // namespace pt
