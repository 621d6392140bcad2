#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace pt {

float Canvas::ScaleFor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending in log space keeps the scale between the two ratios' geometric mean at match 0.5,
    // so doubling the width and halving the height leaves the UI the same size.
    float m = std::clamp(match, 0.0f, 1.0f);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float scale = std::exp2(lw + (lh - lw) * m);
    return fitWidth ? std::min(scale, screen.x / referenceResolution.x) : scale;
}

UiRect Canvas::RootRect(Vec2 screen) const {
    float s = ScaleFor(screen);
    return {0, 0, screen.x / s, screen.y / s};
}

} // namespace pt
