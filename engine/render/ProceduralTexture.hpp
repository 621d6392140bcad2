#pragma once
// Textures made from a few numbers, so the repository holds no pictures. Every pattern tiles
// across the 0..1 texture square (round shapes wrap u around themselves).
//   stripes   bands of the colours in turn, `scale` bands across; `width` is the share of each
//             pair taken by the second colour (two colours); `angle` 0 bands across u, 90 across
//             v; `wobble` bends them like a tabby's. With more than two colours each band is one
//             colour and the count is rounded to whole rounds of the colours
//   spots     `colors[0]` with round spots of the other colours, on a `scale` × `scale` grid, one
//             spot per cell at a random place; `width` is the spot's diameter in cells
//   patches   soft-edged blobs (noise of `scale` cells) split into the colours in turn: calico
//   gradient  colours[0] to the last colour along v (`angle` 90: along u)
//   checker   `scale` × `scale` squares of the first two colours
//   disc      a round spot `width` across (1: touching the edges), colours[0] at the centre
//             blending out to the last at the rim; see-through outside (UI knobs and buttons)
#include <string>
#include <vector>

#include "engine/render/Bitmap.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

struct TextureRecipe {
    std::string pattern;          // empty: no texture
    std::vector<Color> colors;
    float scale = 4;
    float width = 0.5f;
    float angle = 0;
    float wobble = 0;
    int seed = 1;
    int size = 256;               // pixels per side, a power of two from 8 to 1024
    static void Describe(TypeBuilder<TextureRecipe>& t);
};

// Checks the recipe; an empty string when it is good, else what is wrong (field first).
std::string CheckTexture(const TextureRecipe& recipe);
// Makes the texture of a checked recipe.
Bitmap MakeTexture(const TextureRecipe& recipe);

} // namespace pt
