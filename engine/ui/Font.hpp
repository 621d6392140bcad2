#pragma once
// The UI font: DejaVu Sans, regular and bold, baked once per process into one 8-bit coverage
// atlas (printable ASCII and Latin-1). Layout reads glyph metrics from it; the renderer uploads
// the atlas bitmap once and samples it for text quads.
#include <cstdint>
#include <string>
#include <vector>

namespace pt {

struct Glyph {
    // Quad corners relative to the pen on the baseline, in pixels at the baked size, y down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates, 0..1, v down.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

class Font {
public:
    // Baked on first use. When the font files are missing the font still answers, with empty
    // glyphs of a plausible advance, and error() says what was not found.
    static const Font& Shared();

    // Pixel height the glyphs were baked at; scale metrics by size / bakedSize().
    float bakedSize() const { return bakedSize_; }
    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, positive
    float lineHeight() const { return ascent_ + descent_ + lineGap_; }
    // The glyph for a code point; characters outside the baked set answer with '?'.
    const Glyph& Find(char32_t c, bool bold) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    const std::string& error() const { return error_; }

private:
    Font();
    bool Bake(const std::string& regularPath, const std::string& boldPath);

    float bakedSize_ = 48;  // large enough that a title scaled up on a tablet stays sharp
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
    std::vector<Glyph> glyphs_[2];  // regular, bold; indexed by code point - 32 (up to 255)
    std::string error_;
};

} // namespace pt
