// Procedural meshes and composite recipes: sizes as documented, triangles wound outward (the
// renderer culls back faces, so a wrong winding makes a shape vanish), and clear recipe errors.
#include <gtest/gtest.h>

#include "engine/render/MeshLibrary.hpp"
#include "engine/render/RecipeReader.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Every triangle's (b - a) × (c - a) agrees with its corners' normals; degenerate slivers at a
// pole or an apex have no direction and are skipped.
int InwardTriangles(const MeshData& m) {
    int bad = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        Vec3 n = Cross(b.position - a.position, c.position - a.position);
        // The length of the cross product is twice the triangle's area, so this skips only
        // triangles with practically no surface.
        if (n.Length() < 1e-7f) continue;
        // Edges (0, 0, 1) and (1, 0, 0) give n = (0, 1, 0), which agrees with normals pointing up;
        // swapping two corners negates n and is counted. Zero counts as bad too, which catches
        // corner normals that cancel out or lie in the triangle's plane.
        if (Dot(n, a.normal + b.normal + c.normal) <= 0) ++bad;
    }
    return bad;
}

// Both ends of the bounds are compared, so a shape that is too small fails as surely as one too
// large or off centre. The tolerance of 0.01 leaves room for round shapes built from flat facets.
TEST(Primitives, HaveTheirDocumentedSizeAndWindOutward) {
    struct Case { const char* name; Vec3 min, max; };
    const Case cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"plane", {-5, 0, -5}, {5, 0, 5}},
        {"quad", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsPrimitive(c.name));
        MeshData m = MakePrimitive(c.name);
        // An empty mesh would pass the winding and vertex checks below without testing anything,
        // so it ends the test here.
        ASSERT_GT(m.triangleCount(), 0u);
        Vec3 mn, mx;
        m.Bounds(mn, mx);
        EXPECT_NEAR(mn.x, c.min.x, 0.01f);
        EXPECT_NEAR(mn.y, c.min.y, 0.01f);
        EXPECT_NEAR(mn.z, c.min.z, 0.01f);
        EXPECT_NEAR(mx.x, c.max.x, 0.01f);
        EXPECT_NEAR(mx.y, c.max.y, 0.01f);
        EXPECT_NEAR(mx.z, c.max.z, 0.01f);
        EXPECT_EQ(InwardTriangles(m), 0);
        // ASSERT stops at the first bad vertex, which avoids repeating one fault for every vertex
        // of the mesh.
        for (const MeshVertex& v : m.vertices) {
            ASSERT_NEAR(v.normal.Length(), 1, 1e-3f);
            ASSERT_GE(v.uv.x, 0);
            ASSERT_LE(v.uv.x, 1);
            ASSERT_GE(v.uv.y, 0);
            ASSERT_LE(v.uv.y, 1);
        }
    }
    EXPECT_FALSE(IsPrimitive("Box")) << "names are case-sensitive";
    // An unknown name gives an empty mesh and no error, so callers tell the two apart with
    // IsPrimitive.
    EXPECT_EQ(MakePrimitive("teapot").triangleCount(), 0u);
}

// Coarse may use at most half the triangles. The height must match almost exactly, while the width
// may shrink a little, since fewer sides can miss the widest point: the half-width of 0.5 must
// stay above 0.4.
TEST(Primitives, CoarseVersionsKeepTheShapeWithFewerTriangles) {
    for (const char* name : {"sphere", "capsule", "cylinder", "cone"}) {
        SCOPED_TRACE(name);
        MeshData full = MakePrimitive(name), coarse = MakePrimitive(name, Detail::Coarse);
        EXPECT_LE(coarse.triangleCount() * 2, full.triangleCount());
        Vec3 a0, a1, b0, b1;
        full.Bounds(a0, a1);
        coarse.Bounds(b0, b1);
        EXPECT_NEAR(a1.y, b1.y, 1e-4f);
        EXPECT_NEAR(a0.y, b0.y, 1e-4f);
        EXPECT_GT(b1.x, 0.4f) << "still about as wide";
        EXPECT_EQ(InwardTriangles(coarse), 0);
    }
    MeshLibrary lib(ContentLibrary::DefaultFolder());
    std::string error;
    // Both levels are asked for under one name, so the library has to keep them apart; handing out
    // the first mesh made for both would fail the strict comparison.
    const MeshData* full = lib.Get("Tree", error);
    const MeshData* coarse = lib.Get("Tree", error, Detail::Coarse);
    ASSERT_TRUE(full && coarse) << error;
    EXPECT_LT(coarse->triangleCount(), full->triangleCount());
}

TEST(Composites, PlacePartsWithTheirColoursAndKeepMirroredPartsOutward) {
    MeshRecipe r = ReadRecipeText<MeshRecipe>(R"({"parts": [
        {"shape": "box", "position": [0, 0.5, 0], "scale": [2, 1, 1], "color": "#ff0000"},
        {"shape": "sphere", "position": [0, 2, 0], "scale": [-1, 1, 1]}
    ]})", "test");
    // The box is 2 wide and raised by 0.5, giving x from -1 to 1 and a bottom at y = 0; the
    // sphere's centre at 2 plus its radius of 0.5 gives the top, 2.5.
    MeshData m = MeshLibrary::Build(r, "test");
    Vec3 mn, mx;
    m.Bounds(mn, mx);
    EXPECT_NEAR(mn.x, -1, 1e-4f);
    EXPECT_NEAR(mx.x, 1, 1e-4f);
    EXPECT_NEAR(mn.y, 0, 1e-4f);
    EXPECT_NEAR(mx.y, 2.5f, 1e-4f);
    // Parts are appended in recipe order, so the first vertex belongs to the red box and the last
    // to the sphere, which names no colour and gets white.
    EXPECT_EQ(m.vertices.front().color, Color(1, 0, 0, 1));
    EXPECT_EQ(m.vertices.back().color, Color::White());
    // A scale of -1 on one axis reverses the winding of every triangle, so Build has to turn them
    // back for such a part.
    EXPECT_EQ(InwardTriangles(m), 0) << "a mirroring scale must not turn the part inside out";
}

TEST(Composites, TheGamesRecipesBuild) {
    MeshLibrary lib(ContentLibrary::DefaultFolder());
    for (const char* name : {"Bench", "Tree", "Bin"}) {
        std::string error;
        const MeshData* m = lib.Get(name, error);
        ASSERT_TRUE(m) << error;
        // A plain box takes 12 triangles, two to a face, so more than that shows the recipe gave
        // more than a single box.
        EXPECT_GT(m->triangleCount(), 12u) << name;
        EXPECT_EQ(lib.Get(name, error), m) << "made once";
    }
}

// Part numbers in the messages count from 0: the teapot is the second part, hence parts[1].
// Missing has no file at all, and its error must mention both places a name is looked up, the
// primitives and the recipe file.
TEST(Composites, BadRecipesNameTheFileAndField) {
    test::ContentFolder content;
    content.Write("meshes/Wrong.json", R"({"parts": [{"shape": "box"}, {"shape": "teapot"}]})");
    content.Write("meshes/Typo.json", R"({"parts": [{"shap": "box"}]})");
    content.Write("meshes/Empty.json", R"({"parts": []})");
    content.Write("meshes/Broken.json", R"({"parts": [)");
    content.Write("meshes/Scaled.json", R"({"parts": [{"shape": "box", "scale": [1, 2]}]})");
    struct Case { const char* name; std::vector<std::string> fragments; };
    const Case cases[] = {
        {"Wrong", {"Wrong.json", "parts[1].shape", "'teapot' is no primitive"}},
        {"Typo", {"Typo.json", "no field 'shap'"}},
        {"Empty", {"Empty.json", "at least one part"}},
        {"Broken", {"Broken.json", "not valid JSON"}},
        {"Scaled", {"Scaled.json", "parts[0].scale", "[x, y, z]"}},
        {"Missing", {"mesh 'Missing'", "no primitive of that name", "Missing.json"}},
    };
    MeshLibrary lib(content.path());
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(lib.Get(c.name, error), nullptr) << c.name;
        for (const std::string& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << c.name << ": " << error;
    }
}

} // namespace
} // namespace pt
