// The settings panel and the gamepad's focus ring drawn offscreen at 1280x720 (SDL's offscreen
// driver, Mesa's software GL): the ring shows around the focused button and moves with it, and the
// panel, its controls chart, its credits and its question draw over the menu. The pictures are kept in the
// build folder (screenshots/).
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/menus/MenuManager.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class SettingsPicture : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<test::World>();
        std::string error;
        ASSERT_TRUE(picture_.Open(w().scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
        w()->input().PadConnected();
        w().Load("MainMenu");
        w().Seconds(MenuManager::kWaitSeconds + 3.5);
    }
    void TearDown() override {
        world_.reset();  // GL objects go while the context is still there
        picture_.Close();
    }
    test::World& w() { return *world_; }
    void Press(PadButton b) {
        w()->input().SetPadButton(b, true);
        w().Frames(1);
        w()->input().SetPadButton(b, false);
        w().Frames(1);
    }
    Bitmap Shoot(const std::string& name) {
        w().Frames(2);
        return picture_.Take(name);
    }
    UiRect Rect(const std::string& path) { return w()->Find(path)->Get<RectTransform>()->screenRect(); }
    // A pixel just outside the middle of a rectangle's top edge, where the ring runs.
    static Color AboveTop(const Bitmap& b, const UiRect& r) {
        return b.At(static_cast<int>(r.center().x), static_cast<int>(r.y) - 5);
    }
    static bool Ring(Color c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.35f; }

    test::OffscreenPicture picture_{kWidth, kHeight};
    std::unique_ptr<test::World> world_;
};

TEST_F(SettingsPicture, TheFocusRingGoesAroundTheFocusedButtonAndMovesWithIt) {
    Bitmap before = Shoot("Focus_none");
    UiRect play = Rect("MainCanvas/Panel/Play"), skin = Rect("MainCanvas/Panel/Skin");
    EXPECT_FALSE(Ring(AboveTop(before, play))) << "no ring before the pad is used";
    Press(PadButton::DpadDown);
    Bitmap onPlay = Shoot("Focus_play");
    EXPECT_TRUE(Ring(AboveTop(onPlay, play)));
    Press(PadButton::DpadDown);
    Bitmap onSkin = Shoot("Focus_skins");
    EXPECT_TRUE(Ring(AboveTop(onSkin, skin)));
    EXPECT_FALSE(Ring(AboveTop(onSkin, play))) << "the ring left Play";
}

TEST_F(SettingsPicture, ThePanelItsChartAndItsQuestionDrawOverTheMenu) {
    Bitmap menu = Shoot("Settings_menu");
    w()->Find("MainCanvas/Settings")->Get<Button>()->Click();
    Press(PadButton::DpadUp);  // shows the ring, on Close
    Bitmap panel = Shoot("Settings_panel");
    UiRect box = Rect("SettingsCanvas/Panel/Box");
    Color middle = panel.At(static_cast<int>(box.center().x), static_cast<int>(box.y) + 8);
    Color under = menu.At(static_cast<int>(box.center().x), static_cast<int>(box.y) + 8);
    EXPECT_NE(middle, under) << "the panel covers the menu";
    EXPECT_TRUE(Ring(AboveTop(panel, Rect("SettingsCanvas/Panel/Box/Close"))));

    w()->Find("SettingsCanvas/Panel/Box/Controls")->Get<Button>()->Click();
    Shoot("Settings_controls");
    EXPECT_TRUE(w()->Find("SettingsCanvas/Controls")->activeInHierarchy());
    w()->Find("SettingsCanvas/Controls/Box/Back")->Get<Button>()->Click();
    w()->Find("SettingsCanvas/Panel/Box/Credits")->Get<Button>()->Click();
    Shoot("Settings_credits");
    EXPECT_TRUE(w()->Find("SettingsCanvas/Credits")->activeInHierarchy());
    w()->Find("SettingsCanvas/Credits/Box/Back")->Get<Button>()->Click();
    w()->Find("SettingsCanvas/Panel/Box/Erase")->Get<Button>()->Click();
    Bitmap ask = Shoot("Settings_erase");
    EXPECT_TRUE(Ring(AboveTop(ask, Rect("SettingsCanvas/ConfirmReset/Box/Keep")))) << "the safe answer is ringed first";
}

} // namespace
} // namespace pt
