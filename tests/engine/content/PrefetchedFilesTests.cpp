// A scene's included files and templates parsed ahead on worker threads: the reader gets what it
// would have read itself, and a broken file among several read side by side refuses the scene
// with its own file and place, the first in the reader's order, with nothing of the others kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/JsonValue.hpp"
#include "engine/content/PrefetchedFiles.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kParts = 8;

std::string PartName(int i) { return "scenes/parts/P" + std::to_string(i) + ".json"; }

// A scene of kParts included files, each with two objects, one of them from a template of its
// own, like the level files of the game's main scene.
class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        std::string scene = R"({"objects": [)";
        for (int i = 0; i < kParts; ++i) {
            const std::string n = std::to_string(i);
            content.Write("templates/T" + n + ".json", R"({"name": "T", "children": [{"name": "Inside)" + n + R"("}]})");
            content.Write(PartName(i), R"({"objects": [{"name": "Part)" + n + R"("}, {"name": "FromT)" + n + R"(", "template": "T)" + n + R"("}]})");
            scene += std::string(i ? ", " : "") + R"({"include": ")" + PartName(i) + R"("})";
        }
        content.Write("scenes/S.json", scene + "]}");
    }
    Json Scene() { return ParseJson(ReadContentFile(content.path() / "scenes/S.json", "content/scenes/S.json"), "content/scenes/S.json"); }

    test::ContentFolder content;
};

TEST_F(ReadAhead, WorkersParseTheNamedFilesAndTheReaderGetsWhatItWouldHaveRead) {
    PrefetchedFiles ahead(content.path(), {}, 4);
    ahead.AheadOf("scene", Scene());
    // The parts, and the templates the parts name, in turn.
    EXPECT_EQ(ahead.Settle(), size_t{2 * kParts});
    for (int i = 0; i < kParts; ++i) {
        const std::string t = "templates/T" + std::to_string(i) + ".json";
        for (const std::string& name : {PartName(i), t})
            EXPECT_EQ(ahead.Take(name), ParseJson(ReadContentFile(content.path() / name, "content/" + name), "content/" + name)) << name;
    }
    // Taken once; a second reading of the same file reads it again.
    EXPECT_EQ(ahead.Take(PartName(0))["objects"][0]["name"], "Part0");

    // Templates the library has read already are not read again.
    PrefetchedFiles known(content.path(), {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"}, 2);
    known.AheadOf("scene", Scene());
    EXPECT_EQ(known.Settle(), size_t{kParts});

    // The scene as a world builds it: every part's objects, in the order of the includes.
    test::World world(content.path());
    world.Load("S");
    ASSERT_EQ(world->Roots().size(), size_t{2 * kParts});
    for (int i = 0; i < kParts; ++i) {
        EXPECT_EQ(world->Roots()[static_cast<size_t>(2 * i)]->name, "Part" + std::to_string(i));
        EXPECT_TRUE(world->Find("FromT" + std::to_string(i) + "/Inside" + std::to_string(i)));
    }
}

// Parts 3 and 6 are both broken, and both read ahead; the scene is refused for part 3's fault,
// named as reading the files one by one names it, and once both are mended it reads whole.
TEST_F(ReadAhead, TheFirstBrokenFileInReadingOrderRefusesTheSceneWithItsPlace) {
    struct Case {
        const char* label;
        std::string part3, part6;
        std::string message;  // the start of the refusal
    };
    const Case cases[] = {
        {"not JSON", "{\n \"objects\": [\n  {\"name\": \"A\",}\n ]\n}", "{", "content/scenes/parts/P3.json: not valid JSON at line 3, column "},
        {"nested too deep", R"({"objects": [{"name": "A", "children": )" + std::string(70, '[') + std::string(70, ']') + "}]}", "[",
         "content/scenes/parts/P3.json: line 1, column 101, under objects[0].children"},
        {"a template that is not JSON", R"({"objects": [{"name": "A", "template": "Broken"}]})", R"({"objects": [{"name": "B", "template": "Broken6"}]})",
         "content/templates/Broken.json: not valid JSON at line 1, column "},
    };
    content.Write("templates/Broken.json", R"({"name": )");
    content.Write("templates/Broken6.json", R"({"name": )");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        content.Write(PartName(3), c.part3);
        content.Write(PartName(6), c.part6);
        {
            // Every file read ahead first, the broken ones too: the reader still meets part 3 first.
            PrefetchedFiles ahead(content.path(), {}, 4);
            ahead.AheadOf("scene", Scene());
            ahead.Settle();
            for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(ahead.Take(PartName(i)));
            std::string said, alone;
            try {
                Json part = ahead.Take(PartName(3));
                ahead.Take("templates/Broken.json");
            } catch (const ContentError& e) {
                said = e.what();
            }
            try {
                Json part = ParseJson(ReadContentFile(content.path() / PartName(3), "content/" + PartName(3)), "content/" + PartName(3));
                ParseJson(ReadContentFile(content.path() / "templates/Broken.json", "content/templates/Broken.json"), "content/templates/Broken.json");
            } catch (const ContentError& e) {
                alone = e.what();
            }
            EXPECT_EQ(said, alone) << "read ahead, a file fails as it fails read alone";
        }
        test::World world(content.path());
        std::string error;
        EXPECT_FALSE(world->LoadNow("S", &error));
        EXPECT_EQ(error.rfind("scene 'S' refused: " + c.message, 0), 0u) << error;
        EXPECT_EQ(world->ObjectCount(), 0u) << "nothing of the other parts is built";
    }
    // Mended, the same world reads the scene whole: nothing read ahead for its refused reading
    // stays behind.
    test::World world(content.path());
    std::string error;
    EXPECT_FALSE(world->LoadNow("S", &error));
    content.Write("templates/Broken.json", R"({"name": "Mended"})");
    content.Write(PartName(3), R"({"objects": [{"name": "Part3"}]})");
    content.Write(PartName(6), R"({"objects": [{"name": "Part6"}]})");
    EXPECT_TRUE(world->LoadNow("S", &error)) << error;
    EXPECT_TRUE(world->Find("Part3"));
    EXPECT_TRUE(world->Find("Part6"));
}

} // namespace
} // namespace pt
