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

// The part of a rectangle both share; empty (zero size, at the nearer edge) when they do not meet.
inline UiRect Intersect(const UiRect& a, const UiRect& b) {
    float x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    float x1 = a.xMax() < b.xMax() ? a.xMax() : b.xMax(), y1 = a.yMax() < b.yMax() ? a.yMax() : b.yMax();
    return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

// Bands along the screen's edges that a notch, a camera hole or rounded corners take away from
// what a player can see or touch: screen pixels from each edge.
struct UiInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const UiInsets&) const = default;
};

} // namespace pt
