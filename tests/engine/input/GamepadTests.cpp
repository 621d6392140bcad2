// The gamepad through the scripted pad (the same door the SDL adapter feeds): every control's
// named button or axis, the sticks' dead zone, Start as the back key, pulling the pad out, and the
// d-pad and south button working the UI while no on-screen stick is shown.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

struct PadButtonCase {
    const char* name;
    PadButton pad;
    const char* button;
};

class PadButtons : public ::testing::TestWithParam<PadButtonCase> {};

TEST_P(PadButtons, HoldTheirNamedButtonWithOneFrameOfPress) {
    test::World w;
    Input& in = w->input();
    in.PadConnected();
    in.SetPadButton(GetParam().pad, true);
    w.Frames(1);
    EXPECT_TRUE(in.GetButtonDown(GetParam().button));
    // The pad button must hold its own name and no other one in this list. The string_view makes
    // the comparison one of text; two const char pointers would be compared by address.
    for (const char* other : {"Jump", "Sprint", "Fire1", "Fire2", "Eating"})
        if (std::string_view(other) != GetParam().button) {
            EXPECT_FALSE(in.GetButton(other)) << other;
        }
    w.Frames(1);
    EXPECT_TRUE(in.GetButton(GetParam().button));
    EXPECT_FALSE(in.GetButtonDown(GetParam().button));
    in.SetPadButton(GetParam().pad, false);
    w.Frames(1);
    EXPECT_TRUE(in.GetButtonUp(GetParam().button));
}

INSTANTIATE_TEST_SUITE_P(Pad, PadButtons,
                         ::testing::Values(PadButtonCase{"South", PadButton::South, "Jump"},
                                           PadButtonCase{"West", PadButton::West, "Fire1"},
                                           PadButtonCase{"North", PadButton::North, "Fire2"},
                                           PadButtonCase{"East", PadButton::East, "Eating"},
                                           PadButtonCase{"LeftShoulder", PadButton::LeftShoulder, "Sprint"},
                                           PadButtonCase{"RightShoulder", PadButton::RightShoulder, "Sprint"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level's HUD: the on-screen stick is shown, so the pad plays the kitten.
class PadInPlay : public ::testing::Test {
protected:
    test::World w;
    Input& in = w->input();
    Object* canvas = test::MakeCanvas(w.scene());
    Object* stick = [&] {
        Object* o = test::MakeRect(w.scene(), canvas, "Stick", {40, 40}, {200, 200}, {0, 0}, {0, 0});
        o->Add<Joystick>();
        return o;
    }();
    void SetUp() override { in.PadConnected(); }
};

TEST_F(PadInPlay, TheLeftStickMovesWithItsDeadZoneCutOutAndUpIsPositive) {
    struct {
        // x and y are what the pad reports, h and v what "Horizontal" and "Vertical" should then
        // read. The last case fits a dead zone of 0.2 on each axis: (0.6 - 0.2) / (1 - 0.2) = 0.5,
        // with the sign kept for x and turned for y.
        float x, y, h, v;
    } cases[] = {
        {0.15f, -0.1f, 0, 0},     // resting drift reads as nothing
        {1, 0, 1, 0},             // full right
        {0, -1, 0, 1},            // pushed up: the pad says y -1, "Vertical" +1
        {-0.6f, 0.6f, -0.5f, -0.5f},  // past the dead zone the rest is stretched to 0..1
    };
    // Both axes are set in each case, since a pad axis keeps its value until it is changed and the
    // cases share one world.
    for (auto& c : cases) {
        in.SetPadAxis(PadAxis::LeftX, c.x);
        in.SetPadAxis(PadAxis::LeftY, c.y);
        w.Frames(1);
        EXPECT_NEAR(in.GetAxis("Horizontal"), c.h, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(in.GetAxis("Vertical"), c.v, 1e-4f) << c.x << "," << c.y;
    }
}

TEST_F(PadInPlay, TheRightStickTurnsTheCameraAtARateNotAnAmount) {
    in.SetPadAxis(PadAxis::RightX, 1);
    in.SetPadAxis(PadAxis::RightY, -1);  // up
    w.Frames(1);
    // Frames(1) steps 1/60 s, so a fully pushed stick gives a sixtieth of the per-second rate.
    // RightY -1 comes out positive, the same turn of sign as on the left stick.
    EXPECT_NEAR(in.GetAxis("Mouse X"), Input::kPadLookPerSecond / 60, 1e-3f);
    EXPECT_NEAR(in.GetAxis("Mouse Y"), Input::kPadLookPerSecond / 60, 1e-3f);
    w.Frames(1, 1.0f / 30);  // a frame twice as long turns twice as far
    EXPECT_NEAR(in.GetAxis("Mouse X"), Input::kPadLookPerSecond / 30, 1e-3f);
    in.SetPadAxis(PadAxis::RightX, 0);
    in.SetPadAxis(PadAxis::RightY, 0);
    w.Frames(1);
    EXPECT_EQ(in.GetAxis("Mouse X"), 0);
}

TEST_F(PadInPlay, StartIsTheBackKeyAndTheDpadLeavesTheUiAlone) {
    // A button the pad could focus, so that an unshown ring and zero clicks mean the UI was passed
    // over rather than empty.
    Object* b = test::MakeRect(w.scene(), canvas, "Pause", {0, 0}, {100, 60});
    b->Add<Image>();
    int clicks = 0;
    b->Add<Button>()->AddClickHandler([&] { ++clicks; });
    in.SetPadButton(PadButton::Start, true);
    w.Frames(1);
    EXPECT_TRUE(in.GetKeyDown(Key::Back));
    in.SetPadButton(PadButton::Start, false);
    in.SetPadButton(PadButton::DpadDown, true);
    in.SetPadButton(PadButton::South, true);
    w.Frames(1);
    EXPECT_FALSE(in.GetKey(Key::Back));
    EXPECT_FALSE(w->ui().focusShown()) << "while the kitten is steered there is no focus ring";
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(in.GetButtonDown("Jump")) << "south is the jump";
}

TEST_F(PadInPlay, PullingThePadOutLetsGoOfEverythingAndSaysSoForOneFrame) {
    in.SetPadAxis(PadAxis::LeftY, -1);
    in.SetPadButton(PadButton::LeftShoulder, true);
    w.Frames(1);
    // Without a running stick first, the zero after the disconnect would prove nothing, so the
    // test stops here if this fails.
    ASSERT_EQ(in.GetAxis("Vertical"), 1);
    EXPECT_FALSE(in.padLostThisFrame());
    // The stick and shoulder are not let go by the test; the disconnect alone has to clear them.
    in.PadDisconnected();
    w.Frames(1);
    EXPECT_TRUE(in.padLostThisFrame());
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_EQ(in.GetAxis("Vertical"), 0) << "no kitten runs on a pulled-out stick";
    EXPECT_FALSE(in.GetButton("Sprint"));
    w.Frames(1);
    EXPECT_FALSE(in.padLostThisFrame());
    in.PadConnected();  // plugged in again: it plays again
    in.SetPadAxis(PadAxis::LeftX, 1);
    w.Frames(1);
    EXPECT_EQ(in.GetAxis("Horizontal"), 1);
}

// A menu: three buttons in a column and one to the right of the middle one; no stick shown.
class PadInMenu : public ::testing::Test {
protected:
    test::World w;
    Input& in = w->input();
    Object* canvas = test::MakeCanvas(w.scene());
    // A name gets its entry at the first click, so an empty map means no button was clicked.
    std::map<std::string, int> clicks;
    Button* top = Add("Top", {0, 150});
    Button* middle = Add("Middle", {0, 0});
    Button* bottom = Add("Bottom", {0, -150});
    // Ten units above Middle's height: Right and Left must pair buttons that are not quite level,
    // and Up from Middle must still choose Top over this one.
    Button* side = Add("Side", {400, 10});

    Button* Add(const std::string& name, Vec2 pos) {
        Object* o = test::MakeRect(w.scene(), canvas, name, pos, {240, 80});
        o->Add<Image>();
        auto* b = o->Add<Button>();
        b->AddClickHandler([this, name] { ++clicks[name]; });
        return b;
    }
    // The release gets a frame of its own, so a second Press of the same button is a new press and
    // not a longer hold.
    void Press(PadButton b) {
        in.SetPadButton(b, true);
        w.Frames(1);
        in.SetPadButton(b, false);
        w.Frames(1);
    }
};

TEST_F(PadInMenu, TheFirstPressShowsTheFocusOnTheMiddleThenTheDpadMovesItAndSouthClicks) {
    w.Frames(1);
    EXPECT_FALSE(w->ui().focusShown());
    // The first press is spent on showing the ring; had it moved as well, the focus would be on
    // Bottom.
    Press(PadButton::DpadDown);
    EXPECT_TRUE(w->ui().focusShown());
    EXPECT_EQ(w->ui().focused(), middle) << "nearest the screen's centre";
    Press(PadButton::DpadDown);
    EXPECT_EQ(w->ui().focused(), bottom);
    Press(PadButton::DpadDown);
    EXPECT_EQ(w->ui().focused(), bottom) << "nothing further down: it stays";
    Press(PadButton::DpadUp);
    Press(PadButton::DpadRight);
    EXPECT_EQ(w->ui().focused(), side);
    Press(PadButton::DpadLeft);
    EXPECT_EQ(w->ui().focused(), middle);
    Press(PadButton::DpadUp);
    EXPECT_EQ(w->ui().focused(), top);
    in.SetPadButton(PadButton::South, true);
    w.Frames(1);
    EXPECT_EQ(clicks["Top"], 1);
    EXPECT_FALSE(in.GetButton("Jump")) << "the press that clicked is not also a jump";
    w.Frames(3);
    EXPECT_EQ(clicks["Top"], 1) << "one click per press, however long it is held";
    EXPECT_FALSE(in.GetButton("Jump"));
    in.SetPadButton(PadButton::South, false);
    w.Frames(1);
    // The lookups above can add no key but "Top", so a size of 1 shows that no other button was
    // clicked.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PadInMenu, SouthBeforeAnyFocusOnlyShowsItAndAFingerHidesTheRing) {
    Press(PadButton::South);
    EXPECT_TRUE(w->ui().focusShown());
    EXPECT_TRUE(clicks.empty()) << "the player first sees where they are";
    in.Tap({10, 10});
    w.Frames(1);
    EXPECT_FALSE(w->ui().focusShown());
}

TEST_F(PadInMenu, ADialogOverTheMenuTakesTheFocusAndGivesItBackWhenItCloses) {
    // The first Up shows the ring on Middle and the second moves it to Top.
    Press(PadButton::DpadUp);
    Press(PadButton::DpadUp);
    ASSERT_EQ(w->ui().focused(), top);
    // A full-screen backdrop with one button, drawn over the menu.
    Object* backdrop = test::MakeRect(w.scene(), canvas, "Backdrop", {0, 0}, {0, 0}, {0, 0});
    backdrop->Get<RectTransform>()->anchorMax = {1, 1};
    backdrop->Add<Image>();
    Object* ok = test::MakeRect(w.scene(), backdrop, "OK", {0, -200}, {200, 70});
    ok->Add<Image>();
    ok->Add<Button>()->AddClickHandler([&] { backdrop->Hide(); });
    w.Frames(1);
    EXPECT_EQ(w->ui().focused(), ok->Get<Button>()) << "the menu behind the backdrop is out of reach";
    Press(PadButton::DpadUp);
    EXPECT_EQ(w->ui().focused(), ok->Get<Button>()) << "nothing reachable above it";
    Press(PadButton::South);
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_TRUE(clicks.empty());
    // The focus comes back on Middle, the starting place nearest the centre, and not on Top where
    // it was before the dialog.
    EXPECT_EQ(w->ui().focused(), middle);
}

} // namespace
} // namespace pt
