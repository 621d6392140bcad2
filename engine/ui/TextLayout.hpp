#pragma once
// Turning a Text into glyph quads: the rich-text subset, word wrapping and alignment. Kept apart
// from the Ui service so tests can check runs and lines directly.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiRect.hpp"

namespace pt {

class Font;
class Text;

struct TextStyle {
    Color color;
    bool bold = false;
    float size = 14;
    bool operator==(const TextStyle&) const = default;
};
struct TextRun {
    std::string text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

// Splits text into runs of one style. With rich off the whole text is one run. Tags: <b>, </b>,
// <color=#rrggbb>, <color=#rrggbbaa>, <color=name>, </color>, <size=N>, </size>; a tag that is not
// one of these, or a closing tag with nothing open, stays in the text as written.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich);

// Appends the glyph quads of a text laid out in a screen rectangle; scale is screen pixels per
// canvas unit (font sizes are canvas units). `box` is the rectangle's size in pixels before the
// local scales of the text's object and those above it (zero: the rectangle's own size): the
// text is laid out in that box and its glyphs stretched to the rectangle, so a text that grows
// or shrinks with its panel keeps its lines.
void AppendText(UiDrawList& list, const Font& font, const Text& text, const UiRect& screen, float scale, float alpha, Vec2 box = {});

// Width of a one-line string in pixels at a pixel size (for layout checks).
float MeasureLine(const Font& font, std::string_view utf8, float pixelSize, bool bold);

} // namespace pt
