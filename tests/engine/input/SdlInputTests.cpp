// The desktop mapping through synthesized SDL events: every named button and key, the movement
// keys, the mouse on the UI and off it, mouse look, touches (the window's own events: tests/engine/app/GameWindowTests.cpp).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/input/SdlInput.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Builds SDL events by hand, gives them to HandleSdlEvent and checks what the input system reports
// once world.Frames has run. The first four functions fill just the fields the tests need and
// leave the rest of the event zero. The events do not pass through SDL's own queue, so no real
// mouse, finger or controller is needed. Several events sent before one frame are taken together,
// which the tests use to press keys or move fingers at the same time. MouseOnHud adds a button and
// a stick, because a press over the UI is handled differently from one beside it.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

SDL_Event MouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    // The id of an ordinary mouse; SDL marks mouse events it makes out of touches with
    // SDL_TOUCH_MOUSEID instead.
    e.button.which = 0;
    return e;
}

// state is a mask of the buttons held during the move, such as SDL_BUTTON_LMASK, and not a button
// number. dx and dy are the movement since the last event, with y growing downwards.
SDL_Event MouseMotion(Uint32 state, int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// x and y are fractions of the window from 0 to 1, not pixels, as SDL sends them; id tells one
// finger from another across down, motion and up.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct KeyCase {
    const char* name;
    SDL_Scancode code;
    const char* button;  // the named button it holds, or null
    Key key;             // the key query that answers
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, PressAndReleaseEdges) {
    const KeyCase& c = GetParam();
    test::World world;
    Input& in = world->input();
    HandleSdlEvent(world.scene(), KeyEvent(c.code, true));
    world.Frames(1);
    EXPECT_TRUE(in.GetKeyDown(c.key));
    // Escape, the phone's back key and N hold no named button, so the button checks are skipped
    // for them.
    if (c.button) {
        EXPECT_TRUE(in.GetButtonDown(c.button));
        EXPECT_TRUE(in.GetButton(c.button));
    }
    // The keyboard's own repeats are not new presses.
    HandleSdlEvent(world.scene(), KeyEvent(c.code, true, true));
    world.Frames(1);
    EXPECT_TRUE(in.GetKey(c.key));
    EXPECT_FALSE(in.GetKeyDown(c.key));
    if (c.button) { EXPECT_FALSE(in.GetButtonDown(c.button)); }
    HandleSdlEvent(world.scene(), KeyEvent(c.code, false));
    world.Frames(1);
    EXPECT_TRUE(in.GetKeyUp(c.key));
    EXPECT_FALSE(in.GetKey(c.key));
    if (c.button) {
        EXPECT_TRUE(in.GetButtonUp(c.button));
        EXPECT_FALSE(in.GetButton(c.button));
    }
    world.Frames(1);
    EXPECT_FALSE(in.GetKeyUp(c.key));
    if (c.button) { EXPECT_FALSE(in.GetButtonUp(c.button)); }
}

// Both shifts hold Sprint but answer to their own keys, while Escape and the phone's back key both
// answer to Key::Back.
INSTANTIATE_TEST_SUITE_P(Desktop, KeyMapping,
                         ::testing::Values(KeyCase{"Space", SDL_SCANCODE_SPACE, "Jump", Key::Space},
                                           KeyCase{"LeftShift", SDL_SCANCODE_LSHIFT, "Sprint", Key::LeftShift},
                                           KeyCase{"RightShift", SDL_SCANCODE_RSHIFT, "Sprint", Key::RightShift},
                                           KeyCase{"J", SDL_SCANCODE_J, "Fire1", Key::J},
                                           KeyCase{"K", SDL_SCANCODE_K, "Fire2", Key::K},
                                           KeyCase{"E", SDL_SCANCODE_E, "Eating", Key::E},
                                           KeyCase{"Escape", SDL_SCANCODE_ESCAPE, nullptr, Key::Back},
                                           KeyCase{"PhoneBack", SDL_SCANCODE_AC_BACK, nullptr, Key::Back},
                                           KeyCase{"N", SDL_SCANCODE_N, nullptr, Key::N}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovementKeys, WasdAndArrowsGiveTheAxes) {
    test::World world;
    Input& in = world->input();
    // Sends the event and runs no frame, so several keys can change before the axes are read.
    auto press = [&](SDL_Scancode c, bool down) { HandleSdlEvent(world.scene(), KeyEvent(c, down)); };
    press(SDL_SCANCODE_W, true);
    press(SDL_SCANCODE_D, true);
    world.Frames(1);
    EXPECT_EQ(in.GetAxis("Vertical"), 1);
    EXPECT_EQ(in.GetAxis("Horizontal"), 1);
    press(SDL_SCANCODE_LEFT, true);  // left and right together cancel
    world.Frames(1);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0);
    // D goes up while Left is still down, so the pair no longer cancels and Horizontal drops from
    // 0 to -1.
    press(SDL_SCANCODE_D, false);
    press(SDL_SCANCODE_W, false);
    press(SDL_SCANCODE_DOWN, true);
    world.Frames(1);
    EXPECT_EQ(in.GetAxis("Horizontal"), -1);
    EXPECT_EQ(in.GetAxis("Vertical"), -1);
    press(SDL_SCANCODE_LEFT, false);
    press(SDL_SCANCODE_DOWN, false);
    world.Frames(1);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0);
    EXPECT_EQ(in.GetAxis("Vertical"), 0);
}

class MouseOnHud : public ::testing::Test {
protected:
    test::World world;
    Input& in = world->input();
    int clicks = 0;
    Object* canvas = test::MakeCanvas(world.scene());
    Button* pause = [&] {
        Object* o = test::MakeRect(world.scene(), canvas, "Pause", {0, 0}, {100, 100}, {0.5f, 1}, {0.5f, 1});
        o->Add<Image>();
        auto* b = o->Add<Button>();
        b->AddClickHandler([this] { ++clicks; });
        return b;
    }();  // top centre: x 590..690, y 0..100
    // Covers x 40..240 and y 480..680 at 1280x720, so its centre is (140, 580).
    Joystick* stick = test::MakeRect(world.scene(), canvas, "Stick", {40, 40}, {200, 200}, {0, 0}, {0, 0})->Add<Joystick>();
};

TEST_F(MouseOnHud, TheLeftButtonClicksUiAndAttacksElsewhere) {
    HandleSdlEvent(world.scene(), MouseButton(SDL_BUTTON_LEFT, true, 640, 50));
    world.Frames(1);
    EXPECT_FALSE(in.GetButton("Fire1")) << "the press went to the button";
    // The click comes with the release; both ends of the press are over the button.
    HandleSdlEvent(world.scene(), MouseButton(SDL_BUTTON_LEFT, false, 640, 50));
    world.Frames(1);
    EXPECT_EQ(clicks, 1);

    // Neither the button nor the stick is at (900, 400), so the press becomes Fire1 with both its
    // edges.
    HandleSdlEvent(world.scene(), MouseButton(SDL_BUTTON_LEFT, true, 900, 400));
    world.Frames(1);
    EXPECT_TRUE(in.GetButtonDown("Fire1"));
    HandleSdlEvent(world.scene(), MouseButton(SDL_BUTTON_LEFT, false, 900, 400));
    world.Frames(1);
    EXPECT_TRUE(in.GetButtonUp("Fire1"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(MouseOnHud, TheLeftButtonDragsTheStickAndTheRightButtonLooks) {
    HandleSdlEvent(world.scene(), MouseButton(SDL_BUTTON_LEFT, true, 140, 580));
    // A drag of 100 pixels from the centre reaches the stick's edge, half its width of 200, and
    // reads as 1.
    HandleSdlEvent(world.scene(), MouseMotion(SDL_BUTTON_LMASK, 240, 580, 100, 0));
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1);
    HandleSdlEvent(world.scene(), MouseButton(SDL_BUTTON_LEFT, false, 240, 580));
    // Twenty pixels read as 2 and ten upwards as 1: a tenth per pixel, with y turned so that up is
    // positive. The right button is in the mask here; the later motion with a mask of 0 gives no
    // look.
    HandleSdlEvent(world.scene(), MouseMotion(SDL_BUTTON_RMASK, 700, 300, 20, -10));
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
    EXPECT_NEAR(in.GetAxis("Mouse X"), 2, 1e-4f);
    EXPECT_NEAR(in.GetAxis("Mouse Y"), 1, 1e-4f);
    HandleSdlEvent(world.scene(), MouseMotion(0, 720, 300, 20, 0));
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0) << "moving without a button looks nowhere";
}

TEST_F(MouseOnHud, TouchesArriveAsFractionsOfTheScreen) {
    world->ui().SetScreenSize({2400, 1080});
    // The stick at 1.5 scale: x 60..360, y 720..1020; its centre is (210, 870).
    HandleSdlEvent(world.scene(), Finger(SDL_FINGERDOWN, 5, 210 / 2400.0f, 870 / 1080.0f));
    // From 870 up to 720 is 150 pixels, half of the scaled width of 300, so the axis reaches 1.
    HandleSdlEvent(world.scene(), Finger(SDL_FINGERMOTION, 5, 210 / 2400.0f, 720 / 1080.0f));
    HandleSdlEvent(world.scene(), Finger(SDL_FINGERDOWN, 9, 0.5f, 50 / 1080.0f));
    world.Frames(1);
    EXPECT_NEAR(in.GetAxis("Vertical"), 1, 1e-4f);
    // Finger 9 leaves and clicks the button while finger 5 goes on holding the stick at 1.
    HandleSdlEvent(world.scene(), Finger(SDL_FINGERUP, 9, 0.5f, 50 / 1080.0f));
    world.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(in.GetAxis("Vertical"), 1, 1e-4f);
    // Lifted at (240, 540), outside the stick; the id alone ties the finger to it and lets it go.
    HandleSdlEvent(world.scene(), Finger(SDL_FINGERUP, 5, 0.1f, 0.5f));
    world.Frames(1);
    EXPECT_EQ(in.GetAxis("Vertical"), 0);
}

struct ControllerButtonCase {
    const char* name;
    SDL_GameControllerButton button;
    const char* named;
};

class ControllerButtons : public ::testing::TestWithParam<ControllerButtonCase> {};

// SDL's game controller events name the pad's buttons by their place; each reaches its button.
TEST_P(ControllerButtons, ReachTheirNamedButton) {
    test::World world;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(GetParam().button);
    e.cbutton.state = SDL_PRESSED;
    HandleSdlEvent(world.scene(), e);
    world.Frames(1);
    EXPECT_TRUE(world->input().GetButtonDown(GetParam().named));
    e.type = SDL_CONTROLLERBUTTONUP;
    e.cbutton.state = SDL_RELEASED;
    HandleSdlEvent(world.scene(), e);
    world.Frames(1);
    EXPECT_FALSE(world->input().GetButton(GetParam().named));
}

// A, X, Y and B lead to the same named buttons as South, West, North and East on the scripted pad.
INSTANTIATE_TEST_SUITE_P(Pad, ControllerButtons,
                         ::testing::Values(ControllerButtonCase{"A", SDL_CONTROLLER_BUTTON_A, "Jump"},
                                           ControllerButtonCase{"X", SDL_CONTROLLER_BUTTON_X, "Fire1"},
                                           ControllerButtonCase{"Y", SDL_CONTROLLER_BUTTON_Y, "Fire2"},
                                           ControllerButtonCase{"B", SDL_CONTROLLER_BUTTON_B, "Eating"},
                                           ControllerButtonCase{"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Sprint"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Controller, StickMotionIsScaledToOneAndStartIsTheBackKey) {
    test::World world;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 32767;
    HandleSdlEvent(world.scene(), e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32768;  // pushed all the way up: a hair past -1 on SDL's scale
    HandleSdlEvent(world.scene(), e);
    // state is left at zero, which is SDL_RELEASED; the event type alone makes this a press.
    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    HandleSdlEvent(world.scene(), start);
    world.Frames(1);
    EXPECT_FLOAT_EQ(world->input().GetAxis("Horizontal"), 1);
    // -32768 / 32767 is about -1.00003, further from 1 than this comparison forgives, so the value
    // has to be limited to 1 as well as turned in sign.
    EXPECT_FLOAT_EQ(world->input().GetAxis("Vertical"), 1);
    EXPECT_TRUE(world->input().GetKeyDown(Key::Back));
}

TEST(Controller, AnUnknownPadGoingAwayChangesNothing) {
    test::World world;
    // Counts one pad without SDL opening any, so the removal below names an id that belongs to
    // none and must leave the count at 1.
    world->input().PadConnected();
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 12345;  // no pad SDL opened
    HandleSdlEvent(world.scene(), e);
    world.Frames(1);
    EXPECT_EQ(world->input().padCount(), 1);
    EXPECT_FALSE(world->input().padLostThisFrame());
}

} // namespace
} // namespace pt
