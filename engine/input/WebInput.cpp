#include "engine/input/WebInput.hpp"

#include <emscripten/html5.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/input/Input.hpp"
#include "engine/input/KeyboardAxes.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

namespace {

constexpr const char* kCanvas = "#canvas";

// KeyboardEvent.code names the key's place, not its letter: WASD stays under the left hand.
std::optional<Key> KeyOf(std::string_view code) {
    struct Named {
        std::string_view code;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"Escape", Key::Escape},           {"BrowserBack", Key::Back},      {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},   {"ControlLeft", Key::LeftControl}, {"ControlRight", Key::RightControl},
        {"AltLeft", Key::LeftAlt},         {"AltRight", Key::RightAlt},     {"ArrowUp", Key::UpArrow},
        {"ArrowDown", Key::DownArrow},     {"ArrowLeft", Key::LeftArrow},   {"ArrowRight", Key::RightArrow},
        {"Space", Key::Space},             {"Enter", Key::Return},          {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
    };
    for (const Named& n : kNamed)
        if (n.code == code) return n.key;
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code[5] - '0'));
    return std::nullopt;
}

// From the canvas's CSS pixels (what the events give) to its drawing-buffer pixels.
Vec2 CanvasScale() {
    int w = 0, h = 0;
    double cssW = 0, cssH = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    if (cssW <= 0 || cssH <= 0) return {1, 1};
    return {static_cast<float>(w / cssW), static_cast<float>(h / cssH)};
}

// Mouse look: a pixel of drag is a tenth of an axis unit at the 720-pixel reference height.
constexpr float kMouseLook = 0.1f;

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto k = KeyOf(e->code);
    if (!k) return EM_FALSE;  // the browser keeps the keys the game does not use (F5, F12...)
    if (!e->repeat) {
        Input& in = static_cast<Scene*>(user)->input();
        in.FeedKey(InputSource::Device, *k, type == EMSCRIPTEN_EVENT_KEYDOWN);
        MapKeyboardAxes(in);
    }
    return EM_TRUE;  // no page scrolling on Space or the arrows
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    Scene& scene = *static_cast<Scene*>(user);
    Input& in = scene.input();
    Vec2 s = CanvasScale();
    Vec2 p{static_cast<float>(e->targetX) * s.x, static_cast<float>(e->targetY) * s.y};
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button == 0) in.PointerDown(Input::kMouseFinger, p);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button == 0) in.PointerUp(Input::kMouseFinger, p);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: {
        if (e->buttons & 1) in.PointerMove(Input::kMouseFinger, p);
        if (e->buttons & 2) {
            float k = kMouseLook * 720.0f / scene.ui().screenSize().y;
            in.AddLook(InputSource::Device, {static_cast<float>(e->movementX) * s.x * k,
                                             -static_cast<float>(e->movementY) * s.y * k});
        }
        return EM_TRUE;
    }
    default: return EM_FALSE;
    }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    Input& in = static_cast<Scene*>(user)->input();
    Vec2 s = CanvasScale();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 p{static_cast<float>(t.targetX) * s.x, static_cast<float>(t.targetY) * s.y};
        // The browser's touch identifiers are small and stay with a finger while it is down.
        int finger = static_cast<int>(t.identifier & 0xFFFFF);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) in.PointerDown(finger, p);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) in.PointerMove(finger, p);
        else in.PointerUp(finger, p);  // ended or cancelled: the finger is gone either way
    }
    return EM_TRUE;  // no emulated mouse events, no scrolling or zooming under the joystick
}

} // namespace

void ListenToWebInput(Scene& scene) {
    void* user = &scene;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
    emscripten_set_mousedown_callback(kCanvas, user, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, user, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, user, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, user, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, user, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, user, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, user, EM_TRUE, OnTouch);
}

} // namespace pt
