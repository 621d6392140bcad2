/*
 * Computes small textures from a recipe, one function per pattern. CheckTexture tests the pattern
 * name and the ranges, and MakeTexture then picks the pattern's function, samples it four times
 * per pixel and averages the results. The pattern functions take u and v across the unit square
 * and do no checks of their own: they count on at least two colours and on a width and scale above
 * 0. Randomness comes from Hash alone, so equal recipes give equal pictures.
 */
#include "engine/render/ProceduralTexture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pt {

void TextureRecipe::Describe(TypeBuilder<TextureRecipe>& t) {
    t.Field("pattern", &TextureRecipe::pattern);
    t.Field("colors", &TextureRecipe::colors);
    t.Field("scale", &TextureRecipe::scale);
    t.Field("width", &TextureRecipe::width);
    t.Field("angle", &TextureRecipe::angle);
    t.Field("wobble", &TextureRecipe::wobble);
    t.Field("seed", &TextureRecipe::seed);
    t.Field("size", &TextureRecipe::size);
}

namespace {

const char* const kPatterns[] = {"stripes", "spots", "patches", "gradient", "checker", "disc"};

// A repeatable hash of a lattice point, so a seed always gives the same texture.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps on overflow by definition, so large products and negative
    // coordinates are well defined here.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result is at least 0
    // and always below 1. Spots relies on that when it picks a colour.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000);
}

// The plain remainder of a negative number is negative in C++. Here -1 with n = 4 gives -1, then
// 3, so the cell before the first is the last. n must be above 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Value noise on a lattice of n cells that wraps, so the texture tiles.
float TiledNoise(float u, float v, int n, int seed) {
    float x = u * n, y = v * n;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Eases the weights so that the slope is zero at lattice points; straight blending would show
    // creases along the cell edges.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // Wrapping both indices makes lattice point n the same as point 0, so opposite edges of the
    // texture meet in equal values.
    auto h = [&](int i, int j) { return Hash(Wrap(i, n), Wrap(j, n), seed); };
    float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * fx;
    float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Stripes(const TextureRecipe& r, float u, float v) {
    float rad = r.angle * kDegToRad;
    // With more colours than two, each colour is one band, so the count is a whole number of
    // colour cycles: otherwise the last band would meet the first in the wrong colour.
    float cycle = r.colors.size() == 2 ? 1.0f : static_cast<float>(r.colors.size());
    // With three colours, a scale of 5 gives round(1.67) = 2 cycles, or 6 bands. The max keeps at
    // least one full cycle for small scales. With two colours a band holds both, so one band is a
    // cycle.
    float bands = std::max(cycle, std::round(r.scale / cycle) * cycle);
    float t = (u * std::cos(rad) + v * std::sin(rad)) * bands;
    // The wobble is a whole number of waves along the stripe, so it tiles too.
    float along = -u * std::sin(rad) + v * std::cos(rad);
    // Two full waves per unit along the stripe; `wobble` is the greatest shift, measured in bands.
    t += r.wobble * std::sin(along * 2 * kPi * 2);
    if (r.colors.size() == 2) {
        float f = t - std::floor(t);
        // With a width of 0.3 the first colour fills the first 0.7 of each band; from a width of 1
        // up only the second is left.
        return f < 1 - r.width ? r.colors[0] : r.colors[1];
    }
    int n = static_cast<int>(r.colors.size());
    return r.colors[Wrap(static_cast<int>(std::floor(t)), n)];
}

Color Spots(const TextureRecipe& r, float u, float v) {
    int n = std::max(1, static_cast<int>(std::round(r.scale)));
    float x = u * n, y = v * n;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float radius = r.width * 0.5f;
    // A spot may reach over into the neighbouring cells, so look at them too.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            int wx = Wrap(gx, n), wy = Wrap(gy, n);
            // The centre stays 0.2 to 0.8 into its cell, so a spot two cells away is at least 1.2
            // cells off, beyond the largest checked radius of 0.75: the nine cells are enough.
            // Hashing uses the wrapped cell but the distance the unwrapped one, so a spot cut by
            // one edge continues at the opposite edge.
            float sx = gx + 0.2f + 0.6f * Hash(wx, wy, r.seed), sy = gy + 0.2f + 0.6f * Hash(wx, wy, r.seed + 7);
            float d = std::hypot(x - sx, y - sy);
            if (d < radius) {
                // Index 0 is the ground colour, so spots start from 1. With three colours a hash
                // of 0.6 gives 1 + floor(1.2) = 2.
                size_t k = 1 + static_cast<size_t>(Hash(wx, wy, r.seed + 13) * static_cast<float>(r.colors.size() - 1));
                return r.colors[std::min(k, r.colors.size() - 1)];
            }
        }
    return r.colors[0];
}

Color Patches(const TextureRecipe& r, float u, float v) {
    int n = std::max(1, static_cast<int>(std::round(r.scale)));
    // The weights add up to 1, which keeps the sum in the noise's own range; the finer second
    // layer roughens the outlines.
    float f = 0.65f * TiledNoise(u, v, n, r.seed) + 0.35f * TiledNoise(u, v, n * 2, r.seed + 1);
    // The clamp to 0.999 keeps the index inside the list: with three colours the top is 2.997,
    // which gives 2.
    size_t k = static_cast<size_t>(std::clamp(f, 0.0f, 0.999f) * static_cast<float>(r.colors.size()));
    return r.colors[k];
}

Color Gradient(const TextureRecipe& r, float u, float v) {
    float rad = (r.angle + 90) * kDegToRad;  // angle 0 runs along v
    float t = std::clamp((u - 0.5f) * std::cos(rad) + (v - 0.5f) * std::sin(rad) + 0.5f, 0.0f, 1.0f);
    float seg = t * static_cast<float>(r.colors.size() - 1);
    // At t = 1 with three colours seg is 2; the limit holds i at 1, and the blend of 1 gives
    // exactly the last colour. The subtraction is unsigned, so it needs two colours or more.
    size_t i = std::min(static_cast<size_t>(seg), r.colors.size() - 2);
    return Mix(r.colors[i], r.colors[i + 1], seg - static_cast<float>(i));
}

Color Checker(const TextureRecipe& r, float u, float v) {
    int n = std::max(1, static_cast<int>(std::round(r.scale)));
    int k = static_cast<int>(std::floor(u * n)) + static_cast<int>(std::floor(v * n));
    return r.colors[Wrap(k, 2)];
}

Color Disc(const TextureRecipe& r, float u, float v) {
    float d = std::hypot(u - 0.5f, v - 0.5f) / (r.width * 0.5f);
    // Keeps the rim colour at zero alpha, so that a pixel averaged across the edge fades out
    // without darkening towards black.
    if (d > 1) return {r.colors.back().r, r.colors.back().g, r.colors.back().b, 0};
    float seg = d * static_cast<float>(r.colors.size() - 1);
    size_t i = std::min(static_cast<size_t>(seg), r.colors.size() - 2);
    return Mix(r.colors[i], r.colors[i + 1], seg - static_cast<float>(i));
}

} // namespace

std::string CheckTexture(const TextureRecipe& r) {
    if (r.pattern.empty()) return {};
    if (std::find(std::begin(kPatterns), std::end(kPatterns), r.pattern) == std::end(kPatterns))
        return "pattern: '" + r.pattern + "' is not one of stripes, spots, patches, gradient, checker, disc";
    if (r.colors.size() < 2) return "colors: a " + r.pattern + " texture needs at least two colours";
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 96 & 95 is 64.
    if (r.size < 8 || r.size > 1024 || (r.size & (r.size - 1)) != 0) return "size: " + std::to_string(r.size) + " is not a power of two from 8 to 1024";
    // Written as a negation so that NaN, which fails every comparison, is refused too; the width
    // test does the same.
    if (!(r.scale > 0) || r.scale > 256) return "scale: must be above 0 and at most 256";
    if (!(r.width > 0) || r.width > 1.5f) return "width: must be above 0 and at most 1.5";
    return {};
}

Bitmap MakeTexture(const TextureRecipe& r) {
    // Needs a recipe that CheckTexture accepted and whose pattern is not empty: the check passes
    // an empty pattern without looking at the other fields.
    Bitmap img(r.size, r.size);
    Color (*fn)(const TextureRecipe&, float, float) = r.pattern == "stripes" ? Stripes
                                                     : r.pattern == "spots"   ? Spots
                                                     : r.pattern == "patches" ? Patches
                                                     : r.pattern == "gradient" ? Gradient
                                                     : r.pattern == "disc"    ? Disc
                                                                               : Checker;
    // Four samples per pixel soften the hard pattern edges, which would shimmer when magnified.
    const float offsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    const float size = static_cast<float>(r.size);
    for (int y = 0; y < r.size; ++y)
        for (int x = 0; x < r.size; ++x) {
            Color sum{0, 0, 0, 0};
            for (auto& o : offsets) {
                // Row y holds v = (y + 0.5) / size: GL takes an uploaded image's first row as v = 0.
                Color c = fn(r, (static_cast<float>(x) + o[0]) / size, (static_cast<float>(y) + o[1]) / size);
                sum = {sum.r + c.r * 0.25f, sum.g + c.g * 0.25f, sum.b + c.b * 0.25f, sum.a + c.a * 0.25f};
            }
            img.Set(x, y, sum);
        }
    return img;
}

} // namespace pt
