#include "engine/ui/TextLayout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/ui/Font.hpp"
#include "engine/ui/Text.hpp"

namespace pt {

namespace {

// Next code point of UTF-8 text; a broken sequence reads as '?' and moves on one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) { ++i; return b; }
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) { ++i; return U'?'; }
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) { ++i; return U'?'; }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool ParseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    float parts[4] = {1, 1, 1, 1};
    for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        unsigned n = 0;
        auto r = std::from_chars(v.data() + 1 + k * 2, v.data() + 3 + k * 2, n, 16);
        if (r.ec != std::errc() || r.ptr != v.data() + 3 + k * 2) return false;
        parts[k] = static_cast<float>(n) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool NamedColor(std::string_view v, Color& out) {
    struct Named { std::string_view name; Color c; };
    static constexpr Named kNames[] = {
        {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}}, {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}}, {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& n : kNames)
        if (n.name == v) { out = n.c; return true; }
    return false;
}

// The rich-text reader: calls piece(text, style) for each stretch of one style, in order, with
// the tags taken out. `open` is the reader's stack of open tags, kept by the caller for its room.
struct OpenTag {
    enum Kind { Bold, ColorTag, Size } kind;
    TextStyle before;
};

template <class F>
void ReadRichText(std::string_view text, const TextStyle& base, bool rich, std::vector<OpenTag>& open, F&& piece) {
    auto add = [&](std::string_view p, const TextStyle& st) {
        if (!p.empty()) piece(p, st);
    };
    if (!rich) {
        add(text, base);
        return;
    }
    // Each open tag pushes the style it replaces, so nesting unwinds in order.
    open.clear();
    TextStyle st = base;
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) { add(text.substr(i), st); break; }
        add(text.substr(i, lt - i), st);
        size_t gt = text.find('>', lt);
        if (gt == std::string_view::npos) { add(text.substr(lt), st); break; }
        std::string_view tag = text.substr(lt + 1, gt - lt - 1);
        bool known = true;
        auto close = [&](OpenTag::Kind k) {
            if (open.empty() || open.back().kind != k) return false;
            st = open.back().before;
            open.pop_back();
            return true;
        };
        if (tag == "b") { open.push_back({OpenTag::Bold, st}); st.bold = true; }
        else if (tag == "/b") known = close(OpenTag::Bold);
        else if (tag == "/color") known = close(OpenTag::ColorTag);
        else if (tag == "/size") known = close(OpenTag::Size);
        else if (tag.starts_with("color=")) {
            std::string_view v = tag.substr(6);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
            Color c;
            if (ParseHexColor(v, c) || NamedColor(v, c)) { open.push_back({OpenTag::ColorTag, st}); st.color = c; }
            else known = false;
        } else if (tag.starts_with("size=")) {
            std::string_view v = tag.substr(5);
            int n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec == std::errc() && r.ptr == v.data() + v.size() && n > 0) { open.push_back({OpenTag::Size, st}); st.size = static_cast<float>(n); }
            else known = false;
        } else known = false;
        if (!known) add(text.substr(lt, gt - lt + 1), st);
        i = gt + 1;
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> open;
    ReadRichText(text, base, rich, open, [&](std::string_view piece, const TextStyle& st) {
        if (!runs.empty() && runs.back().style == st) runs.back().text += piece;
        else runs.push_back({std::string(piece), st});
    });
    return runs;
}

float MeasureLine(const Font& font, std::string_view utf8, float pixelSize, bool bold) {
    float k = pixelSize / font.bakedSize(), w = 0;
    for (size_t i = 0; i < utf8.size();) w += font.Find(NextCodePoint(utf8, i), bold).advance * k;
    return w;
}

namespace {

const Color kTextsOwnColour{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1};

// What a layout works in, kept from one to the next for its room: a text laid out again (a
// countdown's every second) allocates nothing.
struct LayoutScratch {
    struct Char { char32_t cp; TextStyle style; float advance; float px; };
    struct Line { size_t begin, end; float width, height, ascent; };
    std::vector<OpenTag> open;
    std::vector<Char> chars;
    std::vector<Line> lines;
};

void LayOut(std::vector<UiQuad>& out, const Font& font, const Text& text, Color colour, const UiRect& screen, float scale, float alpha) {
    TextStyle base{colour, text.bold, static_cast<float>(text.fontSize)};
    thread_local LayoutScratch scratch;
    using Char = LayoutScratch::Char;
    using Line = LayoutScratch::Line;
    std::vector<Char>& chars = scratch.chars;
    chars.clear();
    ReadRichText(text.text, base, text.richText, scratch.open, [&](std::string_view piece, const TextStyle& style) {
        float px = style.size * scale;
        float k = px / font.bakedSize();
        for (size_t i = 0; i < piece.size();) {
            char32_t cp = NextCodePoint(piece, i);
            chars.push_back({cp, style, cp == U'\n' ? 0 : font.Find(cp, style.bold).advance * k, px});
        }
    });

    // Greedy wrap: break at the last space that keeps the line inside the rectangle; a word
    // longer than the line stays whole on its own line.
    std::vector<Line>& lines = scratch.lines;
    lines.clear();
    size_t begin = 0;
    while (begin <= chars.size()) {
        float x = 0;
        size_t end = begin, lastSpace = SIZE_MAX;
        while (end < chars.size() && chars[end].cp != U'\n') {
            if (chars[end].cp == U' ') lastSpace = end;
            if (x + chars[end].advance > screen.width + 0.5f && lastSpace != SIZE_MAX && end > begin) { end = lastSpace; break; }
            x += chars[end].advance;
            ++end;
        }
        Line l{begin, end, 0, 0, 0};
        for (size_t i = begin; i < end; ++i) {
            l.width += chars[i].advance;
        }
        // Trailing spaces do not count toward alignment.
        for (size_t i = end; i > begin && chars[i - 1].cp == U' '; --i) l.width -= chars[i - 1].advance;
        float px = begin < chars.size() ? chars[std::min(begin, chars.size() - 1)].px : base.size * scale;
        for (size_t i = begin; i < end; ++i) px = std::max(px, chars[i].px);
        float k = px / font.bakedSize();
        l.height = font.lineHeight() * k;
        l.ascent = font.ascent() * k;
        lines.push_back(l);
        if (end >= chars.size()) break;
        begin = end + 1;  // skip the newline or the space the line broke at
    }

    float total = 0;
    for (const Line& l : lines) total += l.height;
    int a = static_cast<int>(text.alignment);
    int col = a % 3, row = a / 3;
    float y = screen.y + (row == 0 ? 0 : row == 1 ? (screen.height - total) * 0.5f : screen.height - total);
    for (const Line& l : lines) {
        float x = screen.x + (col == 0 ? 0 : col == 1 ? (screen.width - l.width) * 0.5f : screen.width - l.width);
        float baseline = y + l.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Char& c = chars[i];
            const Glyph& g = font.Find(c.cp, c.style.bold);
            float k = c.px / font.bakedSize();
            if (g.x1 > g.x0 && c.cp != U' ') {
                UiQuad q;
                q.rect = {x + g.x0 * k, baseline + g.y0 * k, (g.x1 - g.x0) * k, (g.y1 - g.y0) * k};
                q.uv0 = {g.u0, g.v0};
                q.uv1 = {g.u1, g.v1};
                q.color = c.style.color;
                q.color.a *= alpha;
                q.texture = UiTexture::Font;
                out.push_back(std::move(q));
            }
            x += c.advance;
        }
        y += l.height;
    }
}

} // namespace

void AppendText(UiDrawList& list, const Font& font, const Text& text, const UiRect& screen, float scale, float alpha, Vec2 box) {
    if (text.text.empty()) return;
    if (box.x == 0 && box.y == 0) box = {screen.width, screen.height};
    Text::Layout& k = text.layout_;
    // A box that moves comes out a few thousandths of a pixel wider or narrower from frame to
    // frame as its corners are rounded: that is the same box.
    auto same = [](float a, float b) { return std::abs(a - b) <= 1e-3f * std::max(1.0f, std::abs(b)); };
    if (!k.made || k.text != text.text || k.fontSize != text.fontSize || k.bold != text.bold ||
        k.richText != text.richText || k.alignment != text.alignment || !same(k.width, box.x) || !same(k.height, box.y) ||
        k.scale != scale) {
        k.text = text.text;
        k.fontSize = text.fontSize;
        k.bold = text.bold;
        k.richText = text.richText;
        k.alignment = text.alignment;
        k.width = box.x;
        k.height = box.y;
        k.scale = scale;
        k.made = true;
        ++k.count;
        k.quads.clear();
        // Laid out in a colour no tag can name, so the glyphs in the text's own colour are known
        // and a text that only fades or changes colour is not laid out again.
        LayOut(k.quads, font, text, kTextsOwnColour, {0, 0, box.x, box.y}, scale, 1);
    }
    // From the laid-out box to the rectangle (a scale of 1 but for a scaled panel).
    const float sx = k.width > 0 ? screen.width / k.width : 1, sy = k.height > 0 ? screen.height / k.height : 1;
    for (const UiQuad& q : k.quads) {
        UiQuad placed = q;
        if (std::isnan(q.color.r)) placed.color = text.color;
        placed.rect = {screen.x + q.rect.x * sx, screen.y + q.rect.y * sy, q.rect.width * sx, q.rect.height * sy};
        placed.color.a *= alpha;
        list.quads.push_back(placed);
    }
}

} // namespace pt
