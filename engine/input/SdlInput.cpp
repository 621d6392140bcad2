/*
 * Translates one SDL event at a time into calls on the scene's Input. Small lookup functions turn
 * SDL's keys, pad buttons and pad axes into the engine's own, and anything they do not know is
 * dropped. Mouse and touch share the pointer calls, the mouse under a reserved finger number,
 * while right-button dragging goes to the look axes. Nothing is remembered here between events;
 * open pads are found again through SDL by their instance id.
 */
#include "engine/input/SdlInput.hpp"

#include "engine/app/SdlLibrary.hpp"

#include "engine/input/Input.hpp"
#include "engine/input/KeyboardAxes.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

namespace {

// Works from the scancode, the key's place on the keyboard, not from the character it types. Named
// keys are matched first, then letters and digits by their distance from the start of their run.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
    switch (k.scancode) {
    case SDL_SCANCODE_AC_BACK: return Key::Back;  // a phone's back button
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    default: break;
    }
    // Letters and digits by position, so WASD stays under the left hand on any layout.
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k.scancode - SDL_SCANCODE_A));
    // SDL puts 0 after 9, while Key puts Alpha0 before Alpha1, so 1 to 9 are mapped as a run and 0
    // by itself. Scancode 5 is 4 past 1, giving Alpha1 + 4 = Alpha5.
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (k.scancode - SDL_SCANCODE_1));
    if (k.scancode == SDL_SCANCODE_0) return Key::Alpha0;
    return std::nullopt;
}

// The face buttons become compass places, so the A button is South whatever is printed on the pad.
// Buttons without a counterpart give nullopt and the caller ignores them.
std::optional<PadButton> PadButtonOf(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
    }
}

std::optional<PadAxis> PadAxisOf(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
    }
}

// Mouse look: a pixel of drag is a tenth of an axis unit at the 720-pixel reference height.
constexpr float kMouseLook = 0.1f;

}  // namespace

void HandleSdlEvent(Scene& scene, const SDL_Event& e) {
    Input& in = scene.input();
    Ui& ui = scene.ui();
    Vec2 screen = ui.screenSize();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key repeats its down event; only the real press and release may change the state.
        if (e.key.repeat) return;
        auto k = KeyOf(e.key.keysym);
        if (!k) return;
        // The key goes in before the axes are mapped, because MapKeyboardAxes reads the held keys
        // back from Input.
        in.FeedKey(InputSource::Device, *k, e.type == SDL_KEYDOWN);
        MapKeyboardAxes(in);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the touch events say it already
        Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (e.type == SDL_MOUSEBUTTONDOWN) in.PointerDown(Input::kMouseFinger, p);
            else in.PointerUp(Input::kMouseFinger, p);
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        // Touch also produces imitation mouse motion, which would move the pointer a second time.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        Vec2 p{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        // Motion counts as a finger's move only while the left button is down; plain hovering
        // feeds nothing. The two tests are independent, so with both buttons held one motion both
        // drags and looks.
        if (e.motion.state & SDL_BUTTON_LMASK) in.PointerMove(Input::kMouseFinger, p);
        if (e.motion.state & SDL_BUTTON_RMASK) {
            // Scaling by the screen height makes a drag over the same share of the screen turn
            // equally far. At a height of 1440, k is 0.1 * 720 / 1440 = 0.05, so 10 pixels give
            // 0.5.
            float k = kMouseLook * 720.0f / screen.y;
            // SDL's y grows downwards, so it is negated to make an upward drag positive.
            in.AddLook(InputSource::Device, {static_cast<float>(e.motion.xrel) * k, -static_cast<float>(e.motion.yrel) * k});
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touch positions are fractions of the window; fingers are numbered by SDL per touch.
        Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
        // SDL's id has 64 bits; the low 20 fit an int and are never negative. Down, move and up
        // all mask alike, so a touch keeps its number for its whole life.
        int finger = static_cast<int>(e.tfinger.fingerId & 0xFFFFF);
        if (e.type == SDL_FINGERDOWN) in.PointerDown(finger, p);
        else if (e.type == SDL_FINGERUP) in.PointerUp(finger, p);
        else in.PointerMove(finger, p);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // SDL's mapping database names the controls of the pad by their place (its layout is the
        // common one of the big console pads); a pad it has no mapping for is not opened.
        if (!SDL_IsGameController(e.cdevice.which)) return;
        // In this event `which` is a device index, but in the removal event it is an instance id.
        // The pad is counted only if it opened, and the handle need not be stored.
        if (SDL_GameControllerOpen(e.cdevice.which)) in.PadConnected();
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // Null for a pad that was never opened here, so PadDisconnected is not called for one that
        // PadConnected did not announce.
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
            SDL_GameControllerClose(pad);
            in.PadDisconnected();
        }
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto b = PadButtonOf(e.cbutton.button)) in.SetPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    // Dividing by 32767 makes full positive deflection exactly 1; the lowest value, -32768, comes
    // out just under -1.
    case SDL_CONTROLLERAXISMOTION:
        // SDL reports -32768..32767; triggers 0..32767.
        if (auto a = PadAxisOf(e.caxis.axis)) in.SetPadAxis(*a, static_cast<float>(e.caxis.value) / 32767.0f);
        return;
    default: return;
    }
}

} // namespace pt
