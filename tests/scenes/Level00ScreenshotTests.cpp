// A picture of level 0 at the bins: the action button offers "Eat" by the fish, and once pressed
// the fish is gone from the ground. Written to <build>/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.hpp"
#include "tests/scenes/LevelRouteFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

class Level00Picture : public PictureTest<LevelRouteTest> {};

TEST_F(Level00Picture, TheBinsOfferEatAndTheFishGoes) {
    PlayToControls(0);
    for (DirectionCheckpoint* cp : Chain("Levels/Level00")) {
        if (!cp->ActionButton) {
            ASSERT_TRUE(Visit(*cp));
            WaitForControls();
            continue;
        }
        ASSERT_TRUE(Reach(cp->transform().position(), [&] { return cp->armed(); }));
        break;
    }
    ASSERT_TRUE(shown(gm->ActionButton));
    Object& label = *gm->ActionButton->object().Find("Label");
    EXPECT_EQ(label.Get<Text>()->text, "Eat");
    Bitmap offer = picture.Take("MainScene_level0_bins_eat");
    // The label's white letters stand on the green button.
    UiRect button = picture.RectOf(gm->ActionButton->object());
    int white = 0;
    for (int y = static_cast<int>(button.y); y < static_cast<int>(button.yMax()); y += 2)
        for (int x = static_cast<int>(button.x); x < static_cast<int>(button.xMax()); x += 2) {
            Color c = offer.At(x, y);
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
        }
    EXPECT_GT(white, 10) << "the word is drawn";

    Tap(gm->ActionButton->object());
    w.Seconds(0.5);
    picture.Take("MainScene_level0_bins_eaten");
    EXPECT_FALSE(shown("Levels/Level00/Route/Fish"));
}

} // namespace
} // namespace pt::test
