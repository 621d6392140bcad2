// The selector's checks of its own layout: a broken one is named in the log when the screen is
// made, and the screen still paints what it can.
#include <gtest/gtest.h>

#include "engine/ui/Image.hpp"
#include "game/menus/CLManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

TEST(CLManager, ABrokenLayoutIsNamedAndTheRestStillPaints) {
    test::ContentFolder content;
    content.Write("scenes/Select.json", R"({"objects": [
        {"name": "Select", "components": [{"type": "CLManager", "levelIcons": ["level_0"], "lockImage": "lock",
                                           "levelCanvas": "Levels"}]},
        {"name": "Levels", "children": [
            {"name": "L0", "components": [{"type": "Image"}], "children": [{"name": "Number"}]},
            {"name": "L1", "children": [{"name": "Number"}]},
            {"name": "L2", "components": [{"type": "Image"}]}]}]})");
    content.CopyFromGame("materials/level_0.json");
    content.CopyFromGame("materials/lock.json");
    test::World w(content.path());
    w.Load("Select");
    EXPECT_TRUE(w.log().HasFragment("level button 'Levels/L1' has no Image"));
    EXPECT_TRUE(w.log().HasFragment("level button 'Levels/L2' has no number child"));
    EXPECT_TRUE(w.log().HasFragment("levelIcons has 1 pictures for 3 level buttons"));
    w.Frames(1);
    EXPECT_EQ(w->Find("Levels/L0")->Get<Image>()->sprite.name, "level_0");
    EXPECT_EQ(w->Find("Levels/L2")->Get<Image>()->sprite.name, "lock");
    EXPECT_FALSE(w->Find("Levels/L1/Number")->activeInHierarchy());
}

TEST(CLManager, WithoutItsCanvasItSaysSoAndPaintsNothing) {
    test::ContentFolder content;
    content.Write("scenes/Select.json", R"({"objects": [{"name": "Select", "components": [{"type": "CLManager"}]}]})");
    test::World w(content.path());
    w.Load("Select");
    w.Frames(1);
    EXPECT_TRUE(w.log().HasFragment("CLManager on 'Select': levelCanvas is not set"));
}

} // namespace
} // namespace pt
