// Pictures of the level scene through the offscreen GL surface: the briefing box and the success
// dialog are drawn where the layout puts them, and the success camera changes the picture behind.
// The pictures are written to <build>/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include "engine/render/Bitmap.hpp"
#include "tests/scenes/MainSceneFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

constexpr int kWidth = ScenePicture::kWidth, kHeight = ScenePicture::kHeight;

class MainScenePicture : public PictureTest<MainSceneTest> {
protected:
    // The dialog panels are #2a3550; this corner lies inside both the briefing box and the wider
    // success dialog, clear of their texts and buttons.
    static bool PanelAt(const Bitmap& b, int x, int y) {
        Color c = b.At(x, y);
        auto near = [](float v, int byte) { return std::abs(v * 255 - static_cast<float>(byte)) < 4; };
        return near(c.r, 0x2a) && near(c.g, 0x35) && near(c.b, 0x50);
    }
};

TEST_F(MainScenePicture, TheBriefingBoxAndTheSuccessDialogAreDrawn) {
    Play(0);
    Bitmap opening = Picture("MainScene_level0_opening");
    EXPECT_FALSE(PanelAt(opening, 330, 545));

    ASSERT_GE(RunUntilPan(), 0);
    RunUntil(now() + gm->CutSceneNo[0].TimeOfScene + 0.1);
    Bitmap briefing = Picture("MainScene_level0_briefing");
    EXPECT_TRUE(PanelAt(briefing, 330, 545));

    Click("GameCanvas/InfoBox/OK");
    w.Frames(2);
    Bitmap play = Picture("MainScene_level0_play");
    EXPECT_FALSE(PanelAt(play, 330, 545));

    gm->object().Get<TriggerScript>()->StayinParking();
    w.Frames(2);
    Bitmap successCam = Picture("MainScene_level0_success_camera");
    int changed = 0;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8)
            if (Distance(ScenePicture::Rgb(successCam.At(x, y)), ScenePicture::Rgb(play.At(x, y))) > 0.05f) ++changed;
    EXPECT_GT(changed, (kWidth / 8) * (kHeight / 8) / 4) << "the success camera shows another view";

    w.Seconds(3.2);
    Bitmap success = Picture("MainScene_level0_success");
    EXPECT_TRUE(PanelAt(success, 330, 545));
    EXPECT_TRUE(PanelAt(success, 290, 545)) << "the success dialog is wider than the briefing box";
    EXPECT_FALSE(PanelAt(briefing, 290, 545));
}

} // namespace
} // namespace pt::test
