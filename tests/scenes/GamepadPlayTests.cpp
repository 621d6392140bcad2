// A gamepad on the real scenes, through the input service's scripted pad: the main menu and the
// settings panel worked with the d-pad and the south button (the focus is where the ring is), and a
// level played with it: the briefing's OK, the left stick walking the kitten, the right stick
// turning the camera, south jumping, Start pausing and Resume chosen on the pause dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Ui.hpp"
#include "game/menus/MenuManager.hpp"
#include "tests/scenes/MainSceneFixture.hpp"
#include "tests/scenes/SteeringMath.hpp"

namespace pt::test {
namespace {

class Pad {
public:
    explicit Pad(World& w) : w_(w) { w_->input().PadConnected(); }
    void Press(PadButton b) {
        w_->input().SetPadButton(b, true);
        w_.Frames(1);
        w_->input().SetPadButton(b, false);
        w_.Frames(1);
    }
    Object* Focus() {
        Button* b = w_->ui().focused();
        return b ? &b->object() : nullptr;
    }

private:
    World& w_;
};

std::string PathOf(Object* o) { return o ? o->Path() : "(none)"; }

TEST(GamepadMenus, TheDpadAndSouthWorkTheMainMenuAndTheSettingsPanel) {
    World w;
    Pad pad(w);
    w.Load("MainMenu");
    w.Seconds(MenuManager::kWaitSeconds + 3.5);
    EXPECT_FALSE(w->ui().focusShown());
    pad.Press(PadButton::DpadDown);
    EXPECT_TRUE(w->ui().focusShown());
    EXPECT_EQ(PathOf(pad.Focus()), "MainCanvas/Panel/Play") << "the focus starts on Play";
    pad.Press(PadButton::DpadDown);
    EXPECT_EQ(PathOf(pad.Focus()), "MainCanvas/Panel/Skin");
    pad.Press(PadButton::DpadUp);
    pad.Press(PadButton::DpadUp);
    EXPECT_EQ(PathOf(pad.Focus()), "MainCanvas/Exit");
    pad.Press(PadButton::DpadUp);
    EXPECT_EQ(PathOf(pad.Focus()), "MainCanvas/Settings");
    pad.Press(PadButton::South);
    ASSERT_TRUE(w->Find("SettingsCanvas/Panel")->activeInHierarchy());
    EXPECT_EQ(PathOf(pad.Focus()), "SettingsCanvas/Panel/Box/Close") << "the focus moved into the panel";

    pad.Press(PadButton::DpadUp);
    EXPECT_EQ(PathOf(pad.Focus()), "SettingsCanvas/Panel/Box/Credits");
    pad.Press(PadButton::DpadLeft);
    EXPECT_EQ(PathOf(pad.Focus()), "SettingsCanvas/Panel/Box/Controls");
    pad.Press(PadButton::South);
    EXPECT_TRUE(w->Find("SettingsCanvas/Controls")->activeInHierarchy());
    EXPECT_EQ(PathOf(pad.Focus()), "SettingsCanvas/Controls/Box/Back");
    pad.Press(PadButton::South);
    EXPECT_FALSE(w->Find("SettingsCanvas/Controls")->activeInHierarchy());
    EXPECT_EQ(PathOf(pad.Focus()), "SettingsCanvas/Panel/Box/Close") << "back where the panel starts";

    // Across to Erase, up its column to the music row and one step quieter.
    pad.Press(PadButton::DpadLeft);
    EXPECT_EQ(PathOf(pad.Focus()), "SettingsCanvas/Panel/Box/Erase");
    for (const char* next : {"Controls", "Music", "SoundQuieter", "MusicQuieter"}) {
        pad.Press(PadButton::DpadUp);
        EXPECT_EQ(PathOf(pad.Focus()), std::string("SettingsCanvas/Panel/Box/") + next);
    }
    pad.Press(PadButton::South);
    EXPECT_FLOAT_EQ(w->audio().channelVolume(AudioChannel::Music), 0.9f);

    // Start is the back key: it closes the panel, and the menu does not take it too.
    w->input().SetPadButton(PadButton::Start, true);
    w.Frames(4);
    w->input().SetPadButton(PadButton::Start, false);
    w.Frames(1);
    EXPECT_FALSE(w->Find("SettingsCanvas/Panel")->activeInHierarchy());
    EXPECT_FALSE(w->Find("DialogCanvas/ExitCanvas")->activeInHierarchy());
    EXPECT_EQ(PathOf(pad.Focus()), "MainCanvas/Panel/Play") << "back on the menu, where it starts";
    w.ExpectNoErrors();
}

TEST_F(MainSceneTest, AGamepadPlaysALevelFromTheBriefingToThePauseDialog) {
    Pad pad(w);
    Play(1);
    ASSERT_NO_FATAL_FAILURE(RunUntilBriefing());
    pad.Press(PadButton::South);  // the first press shows the focus
    EXPECT_EQ(PathOf(pad.Focus()), "GameCanvas/InfoBox/OK");
    pad.Press(PadButton::South);
    ASSERT_FALSE(shown(gm->InfoBox));
    ASSERT_TRUE(shown(gm->Joystick));
    EXPECT_FALSE(w->ui().focusShown()) << "no ring while the kitten is steered";
    w.Seconds(0.5);

    Object& kitten = *gm->Player;
    Vec3 start = kitten.transform.position();
    w->input().SetPadAxis(PadAxis::LeftY, -1);  // pushed up: forward
    w.Seconds(1.5);
    w->input().SetPadAxis(PadAxis::LeftY, 0);
    Vec3 walked = kitten.transform.position() - start;
    EXPECT_GT(std::sqrt(walked.x * walked.x + walked.z * walked.z), 1.0f) << "the left stick walks the kitten";
    w.Seconds(0.5);

    Object& camera = gm->MainCamera->object();
    float yaw = camera.transform.eulerAngles().y;
    w->input().SetPadAxis(PadAxis::RightX, 1);
    w.Seconds(0.5);
    w->input().SetPadAxis(PadAxis::RightX, 0);
    w.Frames(1);
    float turned = std::fabs(WrapDegrees(camera.transform.eulerAngles().y - yaw));
    EXPECT_GT(turned, 20.0f) << "the right stick turns the camera";

    float ground = kitten.transform.position().y;
    float top = ground;
    w->input().SetPadButton(PadButton::South, true);
    for (int i = 0; i < 30; ++i) {
        w.Frames(1);
        top = std::max(top, kitten.transform.position().y);
    }
    w->input().SetPadButton(PadButton::South, false);
    EXPECT_GT(top, ground + 0.3f) << "south jumps";
    w.Seconds(1);

    pad.Press(PadButton::Start);  // the back key
    EXPECT_TRUE(shown(gm->PauseBox));
    pad.Press(PadButton::South);  // shows the focus, on Resume
    EXPECT_EQ(PathOf(pad.Focus()), "GameCanvas/PauseBox/Resume");
    pad.Press(PadButton::South);
    EXPECT_FALSE(shown(gm->PauseBox));
    EXPECT_TRUE(shown(gm->Joystick));
    w.ExpectNoErrors();
}

} // namespace
} // namespace pt::test
