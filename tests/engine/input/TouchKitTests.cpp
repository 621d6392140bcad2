// The on-screen touch kit: stick, look pad and buttons, with several fingers at once.
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/input/TouchButton.hpp"
#include "engine/input/TouchPad.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// The level HUD: a 200x200 stick in the lower left (centre (140, 580) on a 1280x720 screen), the
// right half a look pad, and a jump and a sprint button over the pad.
class TouchHud : public ::testing::Test {
protected:
    // Members are built in this order: the world, then the canvas, then the widgets placed on it.
    // Each line uses pointers set above it, so the order must stay.
    test::World world;
    Input& in = world->input();
    Object* canvas = test::MakeCanvas(world.scene());
    Object* stickObj = test::MakeRect(world.scene(), canvas, "Stick", {40, 40}, {200, 200}, {0, 0}, {0, 0});
    Joystick* stick = stickObj->Add<Joystick>();
    Object* padObj = [&] {
        Object* o = test::MakeRect(world.scene(), canvas, "Pad", {0, 0}, {640, 720}, {1, 0}, {1, 0});
        o->Add<TouchPad>();
        return o;
    }();
    TouchButton* jump = AddButton("JumpButton", "Jump", {-100, 100});    // centre (1180, 620)
    TouchButton* sprint = AddButton("SprintButton", "Sprint", {-250, 100});  // centre (1030, 620)

    // pos runs from the lower right corner with y up: {-100, 100} gives (1280 - 100, 720 - 100) =
    // (1180, 620). That lies inside the pad, so the button must win the finger there.
    TouchButton* AddButton(const char* name, const char* button, Vec2 pos) {
        Object* o = test::MakeRect(world.scene(), canvas, name, pos, {100, 100}, {1, 0});
        o->Add<Image>();
        auto* b = o->Add<TouchButton>();
        b->button = button;
        return b;
    }
};

struct StickCase {
    const char* name;
    Vec2 finger;
    float h, v;
};

class StickDirections : public TouchHud, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDirections, GiveTheAxes) {
    // Landing on the centre first gives the stick the finger, even in cases such as (600, 580)
    // that end outside its rectangle.
    in.PointerDown(0, {140, 580});
    in.PointerMove(0, GetParam().finger);
    world.Frames(1);
    EXPECT_NEAR(in.GetAxis("Horizontal"), GetParam().h, 1e-4f);
    EXPECT_NEAR(in.GetAxis("Vertical"), GetParam().v, 1e-4f);
}

// The stick's radius is 100 pixels, so (190, 580) gives 50 / 100 = 0.5. The far diagonal is 300
// pixels off both ways and is scaled to length 1, hence 0.7071 twice. The dead-zone finger is 3
// pixels out, 0.03 of the radius, and reads as 0.
INSTANTIATE_TEST_SUITE_P(Stick, StickDirections,
                         ::testing::Values(StickCase{"centre", {140, 580}, 0, 0},
                                           StickCase{"half_right", {190, 580}, 0.5f, 0},
                                           StickCase{"full_up", {140, 480}, 0, 1},  // screen y runs down
                                           StickCase{"down_left", {90, 630}, -0.5f, -0.5f},
                                           // Past the rim: clamped to the unit circle.
                                           StickCase{"far_right", {600, 580}, 1, 0},
                                           StickCase{"far_diagonal", {440, 280}, 0.70710678f, 0.70710678f},
                                           StickCase{"dead_zone", {143, 580}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchHud, TheStickKeepsItsFingerAndLetsGo) {
    in.PointerDown(0, {140, 580});
    in.PointerMove(0, {240, 580});
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1);
    // Dragged over the look pad: still the stick's finger.
    in.PointerMove(0, {900, 580});
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1);
    // The finger came down on the stick, so the pad must not turn its move into looking around.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0);
    in.PointerUp(0, {900, 580});
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
}

TEST_F(TouchHud, HidingTheStickUnderAThumbStopsTheKitten) {
    in.PointerDown(0, {140, 580});
    in.PointerMove(0, {240, 580});
    world.Frames(1);
    stickObj->Hide();
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
    stickObj->Show();
    // Had the stick kept the finger, this point, 100 pixels right and up of the centre, would give
    // 0.7071 on Vertical.
    in.PointerMove(0, {240, 480});
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0) << "the finger was let go; it must come down again";
}

TEST_F(TouchHud, ThePadGivesLookMovementPerFrame) {
    // Coming down only sets the point that later moves are measured from.
    in.PointerDown(1, {800, 300});
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0);
    in.PointerMove(1, {830, 290});
    world.Frames(1);
    // 0.1 per reference pixel; up on the screen is up.
    EXPECT_NEAR(in.GetAxis("Mouse X"), 3.0f, 1e-4f);
    EXPECT_NEAR(in.GetAxis("Mouse Y"), 1.0f, 1e-4f);
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0) << "a finger held still turns nothing";
    // On a screen twice the size the same share of the screen turns as far.
    world->ui().SetScreenSize({2560, 1440});
    // The last point stays in device pixels across the resize. A device pixel is now half a
    // reference pixel and counts 0.05, so the move gives 44.5.
    in.PointerMove(1, {1720, 580});  // from (830, 290)... a move of (890, 290) device pixels
    world.Frames(1);
    EXPECT_NEAR(in.GetAxis("Mouse X"), 890 * 0.05f, 1e-3f);
}

TEST_F(TouchHud, FingersWorkTheStickThePadAndTwoButtonsAtOnce) {
    in.PointerDown(0, {140, 580});
    in.PointerDown(1, {800, 300});
    in.PointerDown(2, {1180, 620});
    world.Frames(1);
    // Finger 2 pressed Jump a frame ago, so Jump is held with no new press; finger 3 arrives now,
    // so Sprint reports one.
    in.PointerMove(0, {140, 530});
    in.PointerMove(1, {810, 300});
    in.PointerDown(3, {1030, 620});
    world.Frames(1);
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.5f, 1e-4f);
    EXPECT_NEAR(in.GetAxis("Mouse X"), 1.0f, 1e-4f);
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_FALSE(in.GetButtonDown("Jump"));
    EXPECT_TRUE(in.GetButtonDown("Sprint"));
    // The jump finger slides off its button: the button stays held until the finger lifts.
    in.PointerMove(2, {700, 100});
    in.PointerUp(3, {1030, 620});
    world.Frames(1);
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_TRUE(in.GetButtonUp("Sprint"));
    // Lifted far from the button, the finger still releases Jump: the id ties it to the button,
    // not the position.
    in.PointerUp(2, {700, 100});
    world.Frames(1);
    EXPECT_TRUE(in.GetButtonUp("Jump"));
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.5f, 1e-4f) << "the stick's finger is still down";
}

TEST_F(TouchHud, AHiddenButtonReleasesItsName) {
    in.PointerDown(2, {1180, 620});
    world.Frames(1);
    EXPECT_TRUE(in.GetButton("Jump"));
    // The finger stays down throughout. Hiding alone ends the press, seen a frame later as an
    // ordinary GetButtonUp.
    jump->object().Hide();
    world.Frames(1);
    EXPECT_TRUE(in.GetButtonUp("Jump"));
}

TEST(TouchButtonContent, AnUnknownButtonNameRefusesTheScene) {
    test::ContentFolder content;
    content.Write("scenes/Hud.json", R"({"objects": [{"name": "B", "components": [{"type": "TouchButton", "button": "Jmup"}]}]})");
    test::World loaded(content.path());
    loaded.ExpectErrors();
    std::string error;
    EXPECT_FALSE(loaded->LoadNow("Hud", &error));
    // The whole text is compared, so a change to the wording or to the suggested names breaks this
    // line.
    EXPECT_EQ(error, "scene 'Hud' refused: content/scenes/Hud.json: object 'B': component TouchButton: field 'button': no input button 'Jmup' (nearest: Jump, Fire1, Fire2)");
}

TEST(TouchButtonContent, AnUnknownButtonSetByCodeIsReportedAndFeedsNothing) {
    test::World world;
    Object* o = world->CreateObject("B");
    auto* b = o->Add<TouchButton>();
    // Set on the component directly, the name passes no scene loading; it is looked up once a
    // frame runs and a bad one is logged.
    b->button = "Jmup";
    world.Frames(1);
    EXPECT_TRUE(world.log().Has("TouchButton on 'B': there is no button named 'Jmup'"));
}

} // namespace
} // namespace pt
