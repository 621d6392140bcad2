// The rich-text subset, wrapping and the font atlas.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Font.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"

namespace pt {
namespace {

// Checks rich text, the font and text layout, from markup to drawn quads. The parsing cases are a
// table of input strings and expected runs, with kBase as the style outside any tag. The font and
// layout tests both use Font::Shared(), and the layout test sizes its box from measured text, so
// it relies on no fixed glyph width.
const TextStyle kBase{Color::Black(), false, 14};

TextStyle With(Color c, bool bold = false, float size = 14) { return {c, bold, size}; }

struct RichCase {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};

class RichText : public ::testing::TestWithParam<RichCase> {};

// Compares whole vectors, so the number, order, text and style of the runs must all match. The
// last argument turns tag parsing on.
TEST_P(RichText, SplitsIntoStyledRuns) { EXPECT_EQ(ParseRichText(GetParam().text, kBase, true), GetParam().runs); }

const Color kRed{1, 0, 0, 1};

// A closing tag returns to the style around it: in "nested", B follows the red A and is black
// again but still bold. In "hex_alpha", the alpha digits 80 are 128, so alpha is 128 / 255, about
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichText,
    ::testing::Values(
        RichCase{"plain", "Get 150 points", {{"Get 150 points", kBase}}},
        RichCase{"bold", "a <b>b</b> c", {{"a ", kBase}, {"b", With(Color::Black(), true)}, {" c", kBase}}},
        RichCase{"hex_colour", "<color=#ff0000>Hot</color>!", {{"Hot", With(kRed)}, {"!", kBase}}},
        RichCase{"hex_alpha", "<color=#ff000080>x</color>", {{"x", With({1, 0, 0, 128 / 255.0f})}}},
        RichCase{"named_colour", "<color=red>x</color>", {{"x", With(kRed)}}},
        RichCase{"size", "<size=30>Big</size>", {{"Big", With(Color::Black(), false, 30)}}},
        RichCase{"nested", "<b><color=red>A</color>B</b>",
                 {{"A", With(kRed, true)}, {"B", With(Color::Black(), true)}}},
        // Mistakes are shown as written rather than swallowing the text.
        RichCase{"unknown_tag", "<i>x</i>", {{"<i>x</i>", kBase}}},
        RichCase{"bad_colour", "<color=#zz>x</color>", {{"<color=#zz>x</color>", kBase}}},
        RichCase{"stray_close", "x</b>", {{"x</b>", kBase}}},
        RichCase{"unclosed_bracket", "1 < 2", {{"1 < 2", kBase}}},
        RichCase{"unclosed_tag_runs_to_the_end", "<b>bold", {{"bold", With(Color::Black(), true)}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextOff, TagsAreText) {
    EXPECT_EQ(ParseRichText("<b>x</b>", kBase, false), (std::vector<TextRun>{{"<b>x</b>", kBase}}));
}

TEST(Font, BakesDejaVuWithBoldWiderThanRegular) {
    const Font& f = Font::Shared();
    ASSERT_EQ(f.error(), "") << "fonts-dejavu-core must be installed";
    EXPECT_GT(f.ascent(), 0);
    EXPECT_GT(f.descent(), 0);
    ASSERT_EQ(f.atlas().size(), static_cast<size_t>(f.atlasWidth() * f.atlasHeight()));
    EXPECT_GT(*std::max_element(f.atlas().begin(), f.atlas().end()), 200) << "glyphs were drawn into the atlas";
    EXPECT_GT(MeasureLine(f, "Level", 20, true), MeasureLine(f, "Level", 20, false));
    // Doubling the size must double the width, which would fail if advances were rounded to whole
    // pixels.
    EXPECT_NEAR(MeasureLine(f, "Level", 40, false), 2 * MeasureLine(f, "Level", 20, false), 1e-3f);
    // Latin-1 is baked; beyond it a question mark stands in.
    const Glyph& e = f.Find(U'\u00e9', false);
    EXPECT_GT(e.x1, e.x0);
    const Glyph& q = f.Find(U'?', false);
    // Compares addresses: the fallback is the stored question mark itself, not a lookalike.
    EXPECT_EQ(&f.Find(U'\u4e00', false), &q);
}

TEST(TextLayout, WrapsAtSpacesInsideTheRectangle) {
    const Font& f = Font::Shared();
    Text t;
    t.text = "aaaa aaaa aaaa aaaa aaaa aaaa";
    t.fontSize = 20;
    // Room for two words and a half: two words to a line.
    UiRect box{0, 0, MeasureLine(f, "aaaa ", 20, false) * 2.5f, 500};
    UiDrawList list;
    AppendText(list, f, t, box, 1, 1);
    // Must stop the test here if nothing was drawn, because front() on an empty list is undefined.
    ASSERT_FALSE(list.quads.empty());
    float lineTop = list.quads.front().rect.y;
    int lines = 1;
    for (const UiQuad& q : list.quads) {
        EXPECT_LE(q.rect.xMax(), box.width + 1) << "no glyph sticks out of the box";
        // Quads whose tops lie within 10 units count as one line, so small height differences add
        // none.
        if (q.rect.y > lineTop + 10) {
            ++lines;
            lineTop = q.rect.y;
        }
    }
    // Six words at two to a line make three lines.
    EXPECT_EQ(lines, 3);
    // An explicit line break starts a line even when there is room.
    UiDrawList two;
    t.text = "a\nb";
    AppendText(two, f, t, {0, 0, 1000, 500}, 1, 1);
    // One quad per letter: the line break draws nothing.
    ASSERT_EQ(two.quads.size(), 2u);
    EXPECT_GT(two.quads[1].rect.y, two.quads[0].rect.yMax() - 1);
}

} // namespace
} // namespace pt
