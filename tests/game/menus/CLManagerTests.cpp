// The selector's buttons: one per level record (read with recordsOf from another scene's files,
// only the id and the picture), laid out in a grid, numbered and bound to LevelSelect; a broken
// button template is named in the log when the screen is made; a selector's own list of pictures,
// or records that contradict each other, refuse the scene.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/CLManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Three level files, each with a record whose other fields (the level scene's) the selector
// passes over, included by a "Levels" scene that the selector reads the records of.
class SelectorButtons : public ::testing::Test {
protected:
    // File number and level id run in opposite directions: L0.json holds id 2, L1.json id 1 and
    // L2.json id 0. Buttons made in the order the files are read would therefore come out
    // reversed, which is how the tests can tell that the ids decide the order.
    SelectorButtons() {
        for (int id : {0, 1, 2})
            content.Write("scenes/L" + std::to_string(id) + ".json",
                          R"({"objects": [], "level": {"id": )" + std::to_string(2 - id) +
                              R"(, "picture": "level_)" + std::to_string(2 - id) + R"(", "briefing": "the level scene's", "root": "Nowhere"}})");
        // The three level files sit under a child list rather than at the top of the scene, so
        // their records have to be found through nested includes.
        content.Write("scenes/Levels.json", R"({"objects": [{"name": "Holder", "children": [
            {"include": "scenes/L0.json"}, {"include": "scenes/L1.json"}, {"include": "scenes/L2.json"}]}]})");
        // The number text is child 0 of the template, and the layout test reaches it by that
        // index. Another child placed before it would break those checks.
        content.Write("templates/Btn.json", R"({"components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}],
            "children": [{"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
        // The level records and lockImage name these pictures, so they must be present in the
        // temporary content folder for the names to resolve.
        for (const char* m : {"materials/level_0.json", "materials/level_1.json", "materials/level_2.json", "materials/lock.json"})
            content.CopyFromGame(m);
    }
    // Both arguments are pasted into the JSON as they are. The manager text follows a trailing
    // comma inside the CLManager component, so it must hold at least one field; the records text
    // stands at the top level of the scene, beside "objects", and can add a "level" record of the
    // selector's own.
    void WriteSelector(const std::string& manager, const std::string& records = R"("recordsOf": "Levels")") {
        content.Write("scenes/Select.json", R"({"objects": [
            {"name": "Select", "components": [{"type": "CLManager", "lockImage": "lock", "levelCanvas": "Canvas/Levels", )" + manager + R"(}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Levels", "components": [{"type": "RectTransform"}]}]}], )" +
                                                      records + "}");
    }
    test::ContentFolder content;
};

// With 2 columns and spacing 150 by 120, three buttons fill two rows. The columns lie at -75 and
// 75 and the rows at 60 and -60, so level 2 falls in column 0 of row 1, at (-75, -60).
TEST_F(SelectorButtons, OnePerLevelRecordInIdOrderLaidOutNumberedAndBound) {
    WriteSelector(R"("levelButton": "Btn", "columns": 2, "spacing": [150, 120])");
    test::World w(content.path());
    // Written before the scene is loaded, because the buttons take their locked state from it. A
    // saved level of 1 leaves levels 0 and 1 open and level 2 locked, with the lock picture and a
    // hidden number.
    ProgressStore(w->store()).WriteInt(StoreKeys::SavedLevel, 1);
    w.Load("Select");
    w.Frames(1);
    ASSERT_EQ(w->Find("Canvas/Levels")->childCount(), 3u);
    struct Expect {
        const char* picture;
        Vec2 at;  // two rows of two, centred: the third button starts the second row
        bool numberShown;
    } expect[] = {{"level_0", {-75, 60}, true}, {"level_1", {75, 60}, true}, {"lock", {-75, -60}, false}};
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        Object* button = w->Find("Canvas/Levels/Level" + std::to_string(id));
        ASSERT_NE(button, nullptr);
        // The objects are found by name above and by position here, so a button with the right
        // name in the wrong place still fails.
        EXPECT_EQ(button, w->Find("Canvas/Levels")->child(static_cast<size_t>(id))) << "child i is level i's";
        EXPECT_EQ(button->Get<Image>()->sprite.name, expect[id].picture);
        EXPECT_EQ(button->Get<RectTransform>()->anchoredPosition, expect[id].at);
        // Levels count from 0 and the printed numbers from 1. The locked button has its text set
        // too; it is only not shown.
        EXPECT_EQ(button->child(0)->Get<Text>()->text, std::to_string(id + 1));
        EXPECT_EQ(button->child(0)->activeInHierarchy(), expect[id].numberShown);
    }
    // The locked level is clicked first and only logs. Level 1 is then chosen rather than level 0
    // because an unwritten key reads as 0, which would look the same as a stored level 0.
    w->Find("Canvas/Levels/Level2")->Get<Button>()->Click();
    EXPECT_TRUE(w.log().Has("Level is Locked"));
    w->Find("Canvas/Levels/Level1")->Get<Button>()->Click();
    EXPECT_EQ(ProgressStore(w->store()).ReadInt(StoreKeys::Level), 1);
}

// This template replaces the one from the constructor before any world reads it. It has neither an
// Image nor children, so both complaints are expected for the same set of buttons, and the first
// and last button are checked to show that the work goes on past the first fault.
TEST_F(SelectorButtons, ABrokenButtonTemplateIsNamedAndTheRestStillPaints) {
    content.Write("templates/Btn.json", R"({"components": [{"type": "RectTransform"}]})");
    WriteSelector(R"("levelButton": "Btn")");
    test::World w(content.path());
    w.Load("Select");
    // The log is read before any frame has run, so the faults must be reported during the load
    // itself. The frame that follows has to get through the incomplete buttons and leave all three
    // in place.
    EXPECT_TRUE(w.log().HasFragment("level button 'Canvas/Levels/Level0' has no Image"));
    EXPECT_TRUE(w.log().HasFragment("level button 'Canvas/Levels/Level2' has no number child"));
    w.Frames(1);
    EXPECT_EQ(w->Find("Canvas/Levels")->childCount(), 3u);
}

// The scene is written by hand because WriteSelector fills in levelCanvas. The level records are
// still there, so the missing canvas alone accounts for no Button being found anywhere in the
// scene.
TEST_F(SelectorButtons, WithoutItsCanvasItSaysSoAndMakesNothing) {
    content.Write("scenes/Select.json", R"({"objects": [{"name": "Select", "components": [{"type": "CLManager", "levelButton": "Btn"}]}],
        "recordsOf": "Levels"})");
    test::World w(content.path());
    w.Load("Select");
    w.Frames(1);
    EXPECT_TRUE(w.log().HasFragment("CLManager on 'Select': levelCanvas is not set"));
    EXPECT_EQ(w->FindFirst<Button>(), nullptr);
}

// A "level" record in the selector's scene counts along with the three included ones. That makes
// four level files, whose ids must be exactly 0 to 3. With ids 2, 1, 0 and 7, the 7 is out of
// range and 3 is left without an owner; -3 fails in the same way. The misspelt picture uses the
// valid id 3, so that the id check passes and the picture is what gets refused.
TEST_F(SelectorButtons, WhatTheRecordsSayIsNotListedTwiceOrContradicted) {
    // The expect text is what follows the common "refused" prefix, and it starts with the file at
    // fault. For the duplicate id that is L1.json, not the selector's scene, whose own id 1 was
    // accepted first.
    struct Case {
        const char* name;
        std::string manager, records, expect;
    } cases[] = {
        {"its own pictures", R"("levelButton": "Btn", "levelIcons": ["level_0"])", R"("recordsOf": "Levels")",
         "content/scenes/Select.json: object 'Select': component CLManager: field 'level': levelIcons are the level files' pictures, not "
         "listed here"},
        {"a duplicate id", R"("levelButton": "Btn")", R"("recordsOf": "Levels", "level": {"id": 1, "picture": "level_1"})",
         "content/scenes/L1.json: level.id: level id 1 is already another level file's"},
        {"an id past the end", R"("levelButton": "Btn")", R"("recordsOf": "Levels", "level": {"id": 7, "picture": "level_1"})",
         "content/scenes/Select.json: level.id: level id 7 is outside 0..3 (4 level files): none has level id 3"},
        {"a negative id", R"("levelButton": "Btn")", R"("recordsOf": "Levels", "level": {"id": -3, "picture": "level_1"})",
         "content/scenes/Select.json: level.id: level id -3 is outside 0..3 (4 level files): none has level id 3"},
        {"a misspelt picture", R"("levelButton": "Btn")", R"("recordsOf": "Levels", "level": {"id": 3, "picture": "levle_1"})",
         "content/scenes/Select.json: level.picture: no sprite 'levle_1' (nearest: level_1, level_0, level_2)"},
        {"no such scene", R"("levelButton": "Btn")", R"("recordsOf": "Levles")",
         "content/scenes/Levles.json: cannot be read (missing file?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSelector(c.manager, c.records);
        // Each case gets a new world after Select.json is rewritten, so nothing loaded for the
        // case before can affect the result.
        test::World w(content.path());
        std::string error;
        EXPECT_FALSE(w->LoadNow("Select", &error));
        EXPECT_EQ(error, "scene 'Select' refused: " + c.expect);
    }
}

} // namespace
} // namespace pt
