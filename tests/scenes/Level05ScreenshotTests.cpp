// Pictures of a fight in level 5 through the offscreen GL surface: the kitten among the rats in
// the barnyard, just bitten, with the red hurt wash over the view beneath the controls and its
// health bar at the top left under the kill counter; and the pounce recharging. Written to
// <build>/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "tests/scenes/KittenDriver.hpp"
#include "tests/scenes/MainSceneFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

constexpr int kWidth = ScenePicture::kWidth;

class Level05Picture : public PictureTest<MainSceneTest> {
protected:
    KittenDriver drive{w};
    // Inside the rectangle of the image at `path`, a little in from its left end.
    Color PixelIn(const Bitmap& b, const std::string& path) {
        UiRect r = w->ui().ScreenRect(*find(path).Get<RectTransform>());
        return b.At(static_cast<int>(r.x + 10), static_cast<int>(r.y + r.height / 2));
    }
};

TEST_F(Level05Picture, AFightInTheBarnyardShowsTheHurtWashAndTheHealthBar) {
    PlayToControls(5);
    Bitmap calm = Picture("MainScene_level5_play");
    Object* rat = &find("Levels/Level05/Rat1");
    ASSERT_TRUE(drive.Steer(rat->transform.position(), [&] {
        return Distance(rat->transform.position(), drive.kitten()->transform.position()) < 2.5f;
    }));
    ASSERT_TRUE(drive.Face(rat->transform.position(), 5));
    ASSERT_TRUE(drive.StepUntil([&] { return Plays("hurt") > 0; }, 10));
    w->input().SetButton("Fire1", true);  // bites back
    w.Frames(1);
    w->input().SetButton("Fire1", false);
    w.Frames(10);
    ASSERT_TRUE(shown("HurtCanvas/Hurt"));
    Bitmap fight = Picture("MainScene_level5_fight");

    Color bar = PixelIn(fight, "GameCanvas/HealthBack/HealthBar");
    EXPECT_GT(bar.g, bar.r + 0.2f) << "the health bar is green";
    Color before = PixelIn(calm, "GameCanvas/HealthBack/HealthBar");
    EXPECT_GT(Distance(Vec3{bar.r, bar.g, bar.b}, Vec3{before.r, before.g, before.b}), 0.2f) << "no bar before the bite";
    // The wash tints the whole view red: a corner of the sky is redder than it was.
    Color sky = fight.At(kWidth / 2, 20), calmSky = calm.At(kWidth / 2, 20);
    EXPECT_GT(sky.r - sky.b, calmSky.r - calmSky.b + 0.05f);

    // Beneath the controls: the same frame without the wash changes the open sky more than the
    // middle of a button, which is drawn over it.
    find("HurtCanvas/Hurt").Hide();
    Bitmap unwashed = Picture("MainScene_level5_fight_unwashed");
    auto change = [&](int x, int y) {
        Color a = fight.At(x, y), b = unwashed.At(x, y);
        return Distance(Vec3{a.r, a.g, a.b}, Vec3{b.r, b.g, b.b});
    };
    UiRect jump = w->ui().ScreenRect(*find("ControlsCanvas/Jump").Get<RectTransform>());
    const float skyChange = change(kWidth / 2, 20);
    EXPECT_GT(skyChange, 0.05f);
    EXPECT_LT(change(static_cast<int>(jump.center().x), static_cast<int>(jump.center().y) + 25), 0.7f * skyChange)
        << "the wash is not over the buttons";

    // The health bar stands clear of the kill counter above it.
    UiRect healthBar = w->ui().ScreenRect(*find("GameCanvas/HealthBack").Get<RectTransform>());
    int counters = 0;
    for (Object* panel : find("GameCanvas/ObjectivePanels").children()) {
        if (!panel->activeInHierarchy()) continue;
        ++counters;
        for (Object* part : {panel, panel->Find("Plate")}) {
            UiRect r = w->ui().ScreenRect(*part->Get<RectTransform>());
            EXPECT_TRUE(r.yMax() < healthBar.y || r.y > healthBar.yMax() || r.xMax() < healthBar.x || r.x > healthBar.xMax())
                << part->Path() << " overlaps the health bar";
        }
    }
    EXPECT_GE(counters, 1) << "the kill counter is shown";
}

// The pounce recharging: the same round button in its place, filling up from the bottom.
TEST_F(Level05Picture, ThePounceRechargesAsTheSameRoundButtonFillingUp) {
    PlayToControls(5);
    UiRect place = w->ui().ScreenRect(*find("ControlsCanvas/Special").Get<RectTransform>());
    w->input().SetButton("Fire2", true);
    w.Frames(1);
    w->input().SetButton("Fire2", false);
    w.Seconds(3.5);
    ASSERT_TRUE(shown("ControlsCanvas/SpecialWait"));
    EXPECT_EQ(w->ui().ScreenRect(*find("ControlsCanvas/SpecialWait").Get<RectTransform>()), place);
    Bitmap half = Picture("MainScene_level5_pounce_recharging");
    // Below the middle the button is filled: the ready button's dark disc, darker than the faint
    // part above it, beside the label.
    auto luma = [&](int y) {
        Color c = half.At(static_cast<int>(place.x + place.width * 0.25f), y);
        return c.r + c.g + c.b;
    };
    EXPECT_LT(luma(static_cast<int>(place.y + place.height * 0.75f)) + 0.1f, luma(static_cast<int>(place.y + place.height * 0.25f)))
        << "filled from the bottom";
}

} // namespace
} // namespace pt::test
