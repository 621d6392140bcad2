#pragma once
// What the renderer draws for the UI in one frame: quads in screen pixels (origin top-left, y
// down), back to front. Fill amounts are already applied (the quad is clipped and its uv with
// it), canvas-group alpha is in the colour, and text is glyph quads that sample the font atlas
// (Font::atlas(), 8-bit coverage used as alpha). uv (0, 0) is the top-left of the texture, the
// first row of the bitmap.
#include <string_view>
#include <vector>

#include "engine/runtime/Math.hpp"
#include "engine/ui/UiRect.hpp"

namespace pt {

enum class UiTexture : unsigned char {
    None,    // plain colour
    Sprite,  // the sprite named by `sprite`
    Font,    // the font atlas: colour times atlas coverage
};

struct UiQuad {
    UiRect rect;      // screen pixels: x, y the top-left corner
    Vec2 uv0{0, 0};   // at the top-left corner
    Vec2 uv1{1, 1};   // at the bottom-right corner
    Color color;
    UiTexture texture = UiTexture::None;
    std::string_view sprite;  // the Image's sprite name: good until the image changes
};

struct UiDrawList {
    Vec2 screen{};
    std::vector<UiQuad> quads;
};

} // namespace pt
