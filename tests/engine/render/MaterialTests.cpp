// Materials and their procedural textures: the patterns come out as described, tile, repeat
// with their seed, and bad recipes say which file and field.
#include <gtest/gtest.h>

#include "engine/render/MaterialLibrary.hpp"
#include "engine/render/RecipeReader.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Checks procedural bitmaps pixel by pixel, then the library that turns recipe files into
// materials. The texture tests fill a TextureRecipe in memory through Recipe, pass it to
// MakeTexture and sample the Bitmap with At, comparing colours mostly through the tolerant Same.
// The material tests mostly write JSON and PNG files into a content folder of their own and ask a
// MaterialLibrary for them by name, reading either the returned pointer or the error text. Files
// have to be written before the Get that needs them.
const Color kLight{1, 1, 1, 1}, kDark{0, 0, 0, 1};

// Light comes first and dark second, and the side is 64 pixels; the pixel positions sampled in the
// tests are worked out from these, so changing either breaks them.
TextureRecipe Recipe(std::string pattern) {
    TextureRecipe r;
    r.pattern = std::move(pattern);
    r.colors = {kLight, kDark};
    r.size = 64;
    return r;
}

// The default tolerance of 0.02 is about five steps of an 8-bit channel (0.02 × 255 = 5.1), enough
// for rounding but not for a blended edge.
bool Same(Color a, Color b, float tol = 0.02f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol && std::abs(a.a - b.a) < tol;
}

TEST(Textures, StripesAlternateAcrossUAndTile) {
    TextureRecipe r = Recipe("stripes");
    r.scale = 4;      // four light-dark pairs across: each pair is 16 pixels
    r.width = 0.25f;  // of which the last 4 are dark
    Bitmap b = MakeTexture(r);
    // With 16 pixels to a pair, dark covers 12 to 15, so 14 is well inside it, 2 is light and 18 =
    // 16 + 2 is light again in the next pair. The samples keep off the edges, where colours may
    // blend.
    EXPECT_TRUE(Same(b.At(2, 10), kLight));
    EXPECT_TRUE(Same(b.At(14, 10), kDark));
    EXPECT_TRUE(Same(b.At(18, 10), kLight));
    EXPECT_TRUE(Same(b.At(2, 10), b.At(2, 50))) << "straight stripes do not change along v";
    // Only the angle changes, so the same offsets, 2 for light and 14 for dark, are now counted
    // along y.
    r.angle = 90;
    Bitmap across = MakeTexture(r);
    EXPECT_TRUE(Same(across.At(10, 14), kDark)) << "angle 90 turns them to run across v";
    EXPECT_TRUE(Same(across.At(10, 2), kLight));
}

TEST(Textures, EachPatternTilesAcrossItsEdges) {
    for (const char* p : {"stripes", "spots", "patches", "checker"}) {
        SCOPED_TRACE(p);
        TextureRecipe r = Recipe(p);
        r.colors = {{0.9f, 0.6f, 0.3f, 1}, {0.2f, 0.1f, 0.05f, 1}, {1, 1, 1, 1}};
        // 64 / 5 = 12.8, so the repeats do not fall on whole pixels and the seam is not matched
        // merely by pixel alignment.
        r.scale = 5;
        r.wobble = 0.1f;
        Bitmap b = MakeTexture(r);
        // Neighbours across the seam differ no more than neighbours inside do, on average.
        float seam = 0, inside = 0;
        for (int y = 0; y < b.height; ++y) {
            // a and c are the last and first columns, which touch when the texture repeats; d and
            // e are columns 32 and 33, neighbours in the middle that serve as the yardstick.
            Color a = b.At(b.width - 1, y), c = b.At(0, y), d = b.At(b.width / 2, y), e = b.At(b.width / 2 + 1, y);
            seam += std::abs(a.r - c.r) + std::abs(a.g - c.g);
            inside += std::abs(d.r - e.r) + std::abs(d.g - e.g);
        }
        // The sums run over 64 rows. The added 2.0, about 0.03 a row, keeps the limit above zero
        // when columns 32 and 33 happen to be equal; the factor 3 allows for a pattern edge lying
        // near the seam.
        EXPECT_LE(seam, inside * 3 + 2.0f);
    }
}

TEST(Textures, SpotsPatchesAndSeeds) {
    TextureRecipe spots = Recipe("spots");
    spots.scale = 4;
    spots.width = 0.5f;
    Bitmap s = MakeTexture(spots);
    // Counts pixels by adding the bool from Same as 0 or 1; the wide tolerance of 0.3 lets
    // slightly blended rim pixels count as dark.
    int dark = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) dark += Same(s.At(x, y), kDark, 0.3f);
    // 16 spots of diameter half a cell: π/16 of the area, about 20 %.
    EXPECT_NEAR(dark / static_cast<double>(s.width * s.height), kPi / 16, 0.05);

    TextureRecipe p = Recipe("patches");
    Bitmap a = MakeTexture(p), again = MakeTexture(p);
    EXPECT_EQ(a.rgba, again.rgba) << "the same seed gives the same texture";
    // The two bitmaps above use the recipe's default seed, so this comparison needs that default
    // to be something other than 2.
    p.seed = 2;
    EXPECT_NE(MakeTexture(p).rgba, a.rgba);
}

TEST(Textures, GradientAndDisc) {
    TextureRecipe g = Recipe("gradient");
    Bitmap b = MakeTexture(g);
    // Rows 0 and 63 are the first and last; a pixel's centre lies just off the exact end of the
    // gradient, hence the wider tolerance.
    EXPECT_TRUE(Same(b.At(30, 0), kLight, 0.05f)) << "the first colour at v = 0";
    EXPECT_TRUE(Same(b.At(30, 63), kDark, 0.05f)) << "the last at v = 1";
    EXPECT_TRUE(Same(b.At(5, 32), b.At(60, 32))) << "level across u";

    TextureRecipe d = Recipe("disc");
    // Width 1 lets the disc span the whole side, a radius of 32 pixels. The corner is about 45
    // pixels from the centre and so outside, while (32, 2) is 30 away and still inside.
    d.width = 1;
    Bitmap disc = MakeTexture(d);
    EXPECT_TRUE(Same(disc.At(32, 32), kLight, 0.1f));
    EXPECT_EQ(disc.At(0, 0).a, 0) << "see-through outside the disc";
    EXPECT_GT(disc.At(32, 2).a, 0.9f) << "solid up to its rim";
}

TEST(Materials, PlainColoursRecipesAndMissingNames) {
    test::ContentFolder content;
    content.Write("materials/Coat.json", R"({"color": "#ff8000", "gloss": 0.3,
        "texture": {"pattern": "checker", "colors": ["#ffffff", "#000000"], "size": 16}})");
    MaterialLibrary lib(content.path());
    std::string error;
    // A name starting with # is read as a colour and needs no file. Hex 80 is 128, an alpha of
    // about 0.5, which makes the material transparent.
    const Material* plain = lib.Get("#00ff0080", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->color, Color(0, 1, 0, 128 / 255.0f));
    EXPECT_TRUE(plain->transparent());
    EXPECT_TRUE(plain->texture.empty());
    const Material* white = lib.Get("", error);
    ASSERT_TRUE(white);
    EXPECT_EQ(white->color, Color::White());

    const Material* coat = lib.Get("Coat", error);
    ASSERT_TRUE(coat) << error;
    EXPECT_EQ(coat->texture.width, 16);
    EXPECT_FLOAT_EQ(coat->gloss, 0.3f);
    EXPECT_EQ(lib.Get("Coat", error), coat) << "made once";

    EXPECT_EQ(lib.Get("Fur", error), nullptr);
    EXPECT_NE(error.find("material 'Fur'"), std::string::npos) << error;
    EXPECT_EQ(lib.Get("#12", error), nullptr);
    EXPECT_NE(error.find("#rrggbb"), std::string::npos) << error;
}

// Each file has one fault, and one library serves all the cases, so a refused recipe must not
// upset the next. The fragments are searched for separately, leaving the wording between them free
// to change.
TEST(Materials, BadRecipesNameTheFileAndField) {
    test::ContentFolder content;
    content.Write("materials/Pattern.json", R"({"texture": {"pattern": "plaid", "colors": ["#ffffff", "#000000"]}})");
    content.Write("materials/OneColour.json", R"({"texture": {"pattern": "stripes", "colors": ["#ffffff"]}})");
    content.Write("materials/Size.json", R"({"texture": {"pattern": "spots", "colors": ["#ffffff", "#000000"], "size": 100}})");
    content.Write("materials/Gloss.json", R"({"gloss": 3})");
    // The key the reader knows is "color"; an unknown key has to be refused, since ignoring it
    // would hide a misspelling.
    content.Write("materials/Key.json", R"({"colour": "#ffffff"})");
    content.Write("materials/Colour.json", R"({"texture": {"pattern": "stripes", "colors": ["#ffffff", "blue"]}})");
    struct Case { const char* name; std::vector<std::string> fragments; };
    const Case cases[] = {
        {"Pattern", {"Pattern.json", "texture.pattern", "'plaid'"}},
        {"OneColour", {"OneColour.json", "texture.colors", "two colours"}},
        {"Size", {"Size.json", "texture.size", "power of two"}},
        {"Gloss", {"Gloss.json", "gloss"}},
        {"Key", {"Key.json", "no field 'colour'"}},
        {"Colour", {"Colour.json", "texture.colors[1]", "\"blue\""}},
    };
    MaterialLibrary lib(content.path());
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(lib.Get(c.name, error), nullptr) << c.name;
        for (const std::string& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Materials, PicturesAreReadFromTheContentFolder) {
    test::ContentFolder content;
    // The sides differ, so swapped width and height would show, and the two marked pixels sit in
    // opposite corners, so a flipped picture would too.
    Bitmap icon(4, 2);
    icon.Set(0, 0, Color(1, 0, 0, 1));
    icon.Set(3, 1, Color(0, 0, 1, 0.5f));
    std::string error;
    // The PNG goes straight to its path and not through content.Write, so the folder is made
    // first.
    std::filesystem::create_directories(content.path() / "icons");
    ASSERT_TRUE(WritePng(content.path() / "icons/pause.png", icon, error)) << error;
    content.Write("materials/Pause.json", R"({"picture": "icons/pause.png", "color": "#ffffff80", "unlit": true})");
    MaterialLibrary lib(content.path());
    const Material* m = lib.Get("Pause", error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->texture.width, 4);
    ASSERT_EQ(m->texture.height, 2);
    EXPECT_TRUE(Same(m->texture.At(0, 0), Color(1, 0, 0, 1))) << "rows from the top, as written";
    EXPECT_TRUE(Same(m->texture.At(3, 1), Color(0, 0, 1, 0.5f))) << "alpha kept";
    EXPECT_TRUE(m->transparent()) << "the colour still tints it";
}

TEST(Materials, BadPicturesNameTheFileAndStayInsideTheContent) {
    test::ContentFolder content;
    content.Write("icons/text.png", "this is no picture");
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string(40, '\x07');  // the signature, then noise where the header should be
    content.Write("icons/cut.png", bytes);
    // One pixel wider than the limit of 1024, with a small height so that only the width offends.
    Bitmap huge(1025, 4);
    std::string error;
    ASSERT_TRUE(WritePng(content.path() / "icons/huge.png", huge, error)) << error;
    content.Write("secret.png", "");
    struct Case { const char* picture; std::vector<std::string> fragments; };
    // The last four paths are refused for their form: '..' at the start or in the middle, an
    // absolute path, and another ending. The .svg does not exist either, yet the message must be
    // about its ending.
    const Case cases[] = {
        {"icons/none.png", {"Bad.json", "field 'picture'", "none.png", "no such file"}},
        {"icons/text.png", {"Bad.json", "text.png", "not a PNG"}},
        {"icons/cut.png", {"Bad.json", "cut.png", "damaged PNG"}},
        {"icons/huge.png", {"huge.png", "1025x4", "larger than 1024"}},
        {"../secret.png", {"field 'picture'", "'..'"}},
        {"icons/../../secret.png", {"'..'"}},
        {"/etc/passwd.png", {"absolute"}},
        {"icons/pause.svg", {"not a .png"}},
    };
    for (const Case& c : cases) {
        content.Write("materials/Bad.json", std::string(R"({"picture": ")") + c.picture + "\"}");
        // Bad.json is rewritten for each case, so each gets a new library; one that had kept an
        // earlier answer for the name could report the wrong fault.
        MaterialLibrary lib(content.path());
        EXPECT_EQ(lib.Get("Bad", error), nullptr) << c.picture;
        for (const std::string& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << c.picture << ": " << error;
    }
    // The picture named here does not exist, yet the clash of the two fields is what must be
    // reported.
    content.Write("materials/Both.json", R"({"picture": "icons/none.png", "texture": {"pattern": "disc", "colors": ["#ffffff", "#000000"]}})");
    MaterialLibrary lib(content.path());
    EXPECT_EQ(lib.Get("Both", error), nullptr);
    EXPECT_NE(error.find("not both"), std::string::npos) << error;
}

// Walks the folder, so a new recipe is covered without being listed here. Each entry is asked for
// by its name without the extension, and EXPECT lets the loop go on to report every broken one.
TEST(Materials, TheGamesRecipesBuild) {
    MaterialLibrary lib(ContentLibrary::DefaultFolder());
    for (auto& entry : std::filesystem::directory_iterator(ContentLibrary::DefaultFolder() / "materials")) {
        std::string error;
        EXPECT_TRUE(lib.Get(entry.path().stem().string(), error)) << error;
    }
}

} // namespace
} // namespace pt
