#include "engine/input/SdlInput.hpp"

#include <SDL.h>

#include "engine/input/Input.hpp"
#include "engine/input/KeyboardAxes.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

namespace {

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
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (k.scancode - SDL_SCANCODE_1));
    if (k.scancode == SDL_SCANCODE_0) return Key::Alpha0;
    return std::nullopt;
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
        if (e.key.repeat) return;
        auto k = KeyOf(e.key.keysym);
        if (!k) return;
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
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        Vec2 p{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        if (e.motion.state & SDL_BUTTON_LMASK) in.PointerMove(Input::kMouseFinger, p);
        if (e.motion.state & SDL_BUTTON_RMASK) {
            float k = kMouseLook * 720.0f / screen.y;
            in.AddLook(InputSource::Device, {static_cast<float>(e.motion.xrel) * k, -static_cast<float>(e.motion.yrel) * k});
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touch positions are fractions of the window; fingers are numbered by SDL per touch.
        Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
        int finger = static_cast<int>(e.tfinger.fingerId & 0xFFFFF);
        if (e.type == SDL_FINGERDOWN) in.PointerDown(finger, p);
        else if (e.type == SDL_FINGERUP) in.PointerUp(finger, p);
        else in.PointerMove(finger, p);
        return;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            ui.SetScreenSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
        return;
    default: return;
    }
}

} // namespace pt
