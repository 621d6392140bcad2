// A picture of level 4 as the chase begins, through the offscreen GL surface: the kitten has eaten
// the biscuit on the porch and the banner "Run! Don't get caught for 45 seconds" is up over the
// yard, on its dark band, with the countdown above it. Written to
// <build>/screenshots/MainScene_level4_run.png to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/render/Bitmap.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

class Level04Picture : public PictureTest<PlayLevelTest> {};

float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

TEST_F(Level04Picture, TheRunBannerReadsOnItsBandOverTheYard) {
    Begin(4);
    DirectionCheckpoint* biscuit = nullptr;
    for (auto* cp : w->FindAll<DirectionCheckpoint>())
        if (cp->RunCat && cp->object().Path().rfind("Levels/Level04/", 0) == 0) biscuit = cp;
    ASSERT_NE(biscuit, nullptr);
    const Vec3 pastTheShed = gm->Levels[4]->transform.position() + Vec3{-4, 0, 3};
    ASSERT_TRUE(Steer([&] { return pastTheShed; }, [&] { return Distance(at(), pastTheShed) < 1; }, 10));
    ASSERT_TRUE(Steer([&] { return biscuit->transform().position(); }, [&] { return biscuit->armed(); }, 15));
    gm->ActionButton->Click();
    w.Seconds(3);
    ASSERT_TRUE(shown(gm->RunText));
    Bitmap shot = Picture("MainScene_level4_run");

    // Across the band's middle row: mostly the dark band, with light letters on it.
    UiRect band = w->ui().ScreenRect(*gm->RunText->object().Get<RectTransform>());
    int y = static_cast<int>(band.y + band.height / 2);
    int dark = 0, light = 0, samples = 0;
    for (int x = static_cast<int>(band.x) + 2; x < static_cast<int>(band.xMax()) - 2; x += 2, ++samples) {
        float b = Brightness(shot.At(x, y));
        dark += b < 0.3f ? 1 : 0;
        light += b > 0.5f ? 1 : 0;
    }
    EXPECT_GT(dark, samples / 2) << "the band is dark behind the words";
    EXPECT_GT(light, samples / 20) << "and the words are light on it";
    // The band darkens what it lies on: its left end against the roof or sky just above it.
    int x = static_cast<int>(band.x + 8);
    EXPECT_LT(Brightness(shot.At(x, y)), Brightness(shot.At(x, static_cast<int>(band.y) - 12)) - 0.05f);
    ExpectQuietLog();
}

} // namespace
} // namespace pt::test
