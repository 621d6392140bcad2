#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Ui.hpp"

namespace pt {

void Canvas::OnEnable() { scene().ui().Join(*this); }
void Canvas::OnDisable() { scene().ui().Leave(*this); }

float Canvas::ScaleFor(Vec2 screenSize, const UiInsets& insets) const {
    // The layout is fitted to the part of the screen it keeps to.
    const Vec2 screen = safeArea ? Vec2{screenSize.x - insets.left - insets.right, screenSize.y - insets.top - insets.bottom} : screenSize;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending in log space keeps the scale between the two ratios' geometric mean at match 0.5,
    // so doubling the width and halving the height leaves the UI the same size.
    float m = std::clamp(match, 0.0f, 1.0f);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float scale = std::exp2(lw + (lh - lw) * m);
    return fitWidth ? std::min(scale, screen.x / referenceResolution.x) : scale;
}

UiRect Canvas::RootRect(Vec2 screen, const UiInsets& insets) const {
    float s = ScaleFor(screen, insets);
    return {0, 0, screen.x / s, screen.y / s};
}

UiRect Canvas::SafeRect(Vec2 screen, const UiInsets& insets) const {
    UiRect root = RootRect(screen, insets);
    if (!safeArea) return root;
    float s = ScaleFor(screen, insets);
    // Screen y runs down: the top inset is taken off the canvas's upper edge.
    UiRect inner{insets.left / s, insets.bottom / s, (screen.x - insets.left - insets.right) / s,
                 (screen.y - insets.top - insets.bottom) / s};
    return Intersect(root, inner);
}

} // namespace pt
