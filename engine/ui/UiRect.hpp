#pragma once
// An axis-aligned rectangle by its lower corner and size. Layout uses it in canvas units (y up);
// hit-testing and the draw list in screen pixels (origin top-left, y down).
#include "engine/runtime/Math.hpp"

namespace pt {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included on the low side only, so two rectangles that touch never both answer.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const UiRect&) const = default;
};

} // namespace pt
