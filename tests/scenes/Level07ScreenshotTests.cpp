// Pictures of level 7's drinks: at each drinking stop the kitten's overhead bar fills blue over
// the view, the second drink as the first. Written to <build>/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/LevelRouteFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

class Level07Picture : public PictureTest<LevelRouteTest> {
protected:

    Object& bar() { return *kitten().child(1)->child(0); }
    // A pixel of the bar at `along` (0 its left end, 1 its right), halfway up.
    Color BarAt(const Bitmap& b, float along) {
        UiRect r = picture.RectOf(bar());
        float inset = 6;
        return b.At(static_cast<int>(r.x + inset + (r.width - 2 * inset) * along), static_cast<int>(r.y + r.height / 2));
    }
    static bool Blue(Color c) { return c.b > c.r + 0.3f && c.b > c.g + 0.3f; }
};

TEST_F(Level07Picture, EachDrinkFillsTheOverheadBar) {
    PlayToControls(7);
    std::vector<DirectionCheckpoint*> chain = Chain("Levels/Level07");
    ASSERT_GE(chain.size(), 2u);
    for (int drink = 0; drink < 2; ++drink) {
        SCOPED_TRACE("drink " + std::to_string(drink + 1));
        ASSERT_TRUE(Visit(*chain[static_cast<size_t>(drink)]));
        w.Seconds(0.4);
        Bitmap filling = picture.Take("MainScene_level7_drink" + std::to_string(drink + 1) + "_filling");
        EXPECT_TRUE(Blue(BarAt(filling, 0.1f))) << "filled from the left";
        EXPECT_FALSE(Blue(BarAt(filling, 0.9f))) << "not yet to the right";
        w.Seconds(0.5);
        Bitmap full = picture.Take("MainScene_level7_drink" + std::to_string(drink + 1) + "_full");
        EXPECT_TRUE(Blue(BarAt(full, 0.1f)));
        EXPECT_TRUE(Blue(BarAt(full, 0.9f))) << "full";
        WaitForControls();
        w.Seconds(1.2);
    }
}

} // namespace
} // namespace pt::test
