/*
 * Bakes two faces into one coverage atlas when the shared font is first asked for, then answers
 * glyph lookups from tables that no longer change. The constructor tries the bake and, if that
 * fails, fills the same tables with blanks, so lookups work alike either way. A bake step that
 * fails leaves its message in error_.
 */
#include "engine/ui/Font.hpp"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace pt {

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 255;
// 255 - 32 + 1 = 224 slots per face, the unprintable 127..159 included, so one subtraction turns a
// code point into its slot.
constexpr int kCount = kLast - kFirst + 1;

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

const Font& Font::Shared() {
    static const Font font;
    return font;
}

Font::Font() {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    if (!Bake(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf")) {
        // Text still lays out (each character a blank of average width) so a machine without
        // the fonts runs, and says so once.
        ascent_ = bakedSize_ * 0.76f;
        // The shares 0.76 and 0.24 add up to a line height of the baked size, 48.
        descent_ = bakedSize_ * 0.24f;
        lineGap_ = 0;
        atlasWidth_ = atlasHeight_ = 1;
        atlas_.assign(1, 0);
        for (auto& set : glyphs_) {
            set.assign(kCount, Glyph{});
            // A default Glyph has no width and text layout emits quads only where x1 > x0, so a
            // blank moves the pen by 26.4 and draws nothing.
            for (Glyph& g : set) g.advance = bakedSize_ * 0.55f;
        }
    }
}

bool Font::Bake(const std::string& regularPath, const std::string& boldPath) {
    std::vector<unsigned char> files[2];
    const std::string* paths[2] = {&regularPath, &boldPath};
    for (int k = 0; k < 2; ++k)
        if (!ReadFile(*paths[k], files[k])) {
            error_ = "UI font '" + *paths[k] + "' could not be read (package fonts-dejavu-core)";
            return false;
        }

    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, files[0].data(), stbtt_GetFontOffsetForIndex(files[0].data(), 0))) {
        error_ = "UI font '" + regularPath + "' is not a font stb_truetype can read";
        return false;
    }
    float s = stbtt_ScaleForPixelHeight(&info, bakedSize_);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * s;
    // stb_truetype reports descent as negative below the baseline, hence the sign flip. Bold text
    // shares these metrics of the regular face.
    descent_ = static_cast<float>(-desc) * s;
    lineGap_ = static_cast<float>(gap) * s;

    atlasWidth_ = 1024;
    atlasHeight_ = 1024;
    atlas_.assign(static_cast<size_t>(atlasWidth_ * atlasHeight_), 0);
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows; one pixel of padding keeps filtered sampling off the
    // neighbouring glyph.
    if (!stbtt_PackBegin(&pc, atlas_.data(), atlasWidth_, atlasHeight_, 0, 1, nullptr)) {
        error_ = "UI font atlas could not be started";
        return false;
    }
    std::vector<stbtt_packedchar> packed[2];
    bool ok = true;
    for (int k = 0; k < 2 && ok; ++k) {
        packed[k].resize(kCount);
        ok = stbtt_PackFontRange(&pc, files[k].data(), 0, bakedSize_, kFirst, kCount, packed[k].data()) != 0;
    }
    // Comes before the check of ok so that the packing memory is freed on failure too.
    stbtt_PackEnd(&pc);
    if (!ok) {
        error_ = "UI font atlas is too small for the baked glyphs";
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        glyphs_[k].resize(kCount);
        for (int c = 0; c < kCount; ++c) {
            const stbtt_packedchar& p = packed[k][static_cast<size_t>(c)];
            Glyph& g = glyphs_[k][static_cast<size_t>(c)];
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            g.u0 = p.x0 / static_cast<float>(atlasWidth_);
            g.v0 = p.y0 / static_cast<float>(atlasHeight_);
            g.u1 = p.x1 / static_cast<float>(atlasWidth_);
            g.v1 = p.y1 / static_cast<float>(atlasHeight_);
            g.advance = p.xadvance;
        }
    }
    return true;
}

const Glyph& Font::Find(char32_t c, bool bold) const {
    const auto& set = glyphs_[bold ? 1 : 0];
    // Keeps the index below in range: 'A' (65) reads slot 33, while 8364 becomes '?' (63) and
    // reads slot 31.
    if (c < static_cast<char32_t>(kFirst) || c > static_cast<char32_t>(kLast) || (c >= 127 && c < 160)) c = U'?';
    return set[static_cast<size_t>(c) - kFirst];
}

} // namespace pt
