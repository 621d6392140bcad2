#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/InputRecorder.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/input/InputReplay.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

Input& Scene::input() { return GetService<Input>(); }

namespace {
constexpr size_t kMouseX = 2, kMouseY = 3;
constexpr size_t kFire1 = 2;
}  // namespace

Input::Input(Scene& scene) : Service(scene) {}
Input::~Input() {
    // Services go together with the scene: close the file (its end line) and touch no other service.
    if (recorder_) recorder_->Close();
}

int Input::AxisIndex(std::string_view name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) return static_cast<int>(i);
    return -1;
}

int Input::ButtonIndex(std::string_view name) {
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (kButtonNames[i] == name) return static_cast<int>(i);
    return -1;
}

void Input::ReportUnknown(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + ":" + std::string(name);
    if (!reported_.insert(key).second) return;
    scene().log().Error("input: there is no " + std::string(kind) + " named '" + std::string(name) + "'");
}

float Input::GetAxis(std::string_view name) const {
    int i = AxisIndex(name);
    if (i < 0) { ReportUnknown("axis", name); return 0; }
    return axis_[static_cast<size_t>(i)];
}

bool Input::GetButton(std::string_view name) const {
    int i = ButtonIndex(name);
    if (i < 0) { ReportUnknown("button", name); return false; }
    return held_[static_cast<size_t>(i)];
}

bool Input::GetButtonDown(std::string_view name) const {
    int i = ButtonIndex(name);
    if (i < 0) { ReportUnknown("button", name); return false; }
    return held_[static_cast<size_t>(i)] && !wasHeld_[static_cast<size_t>(i)];
}

bool Input::GetButtonUp(std::string_view name) const {
    int i = ButtonIndex(name);
    if (i < 0) { ReportUnknown("button", name); return false; }
    return !held_[static_cast<size_t>(i)] && wasHeld_[static_cast<size_t>(i)];
}

bool Input::GetKey(Key key) const { return keyHeld_.count(key) != 0; }
bool Input::GetKeyDown(Key key) const { return keyHeld_.count(key) != 0 && keyWasHeld_.count(key) == 0; }
bool Input::GetKeyUp(Key key) const { return keyHeld_.count(key) == 0 && keyWasHeld_.count(key) != 0; }

void Input::Feed(InputSource source, std::string_view axis, float value) {
    int i = AxisIndex(axis);
    if (i < 0) { ReportUnknown("axis", axis); return; }
    Feed(source, static_cast<InputAxis>(i), value);
}

void Input::Feed(InputSource source, InputAxis axis, float value) {
    if (!std::isfinite(value)) value = 0;
    axes_[static_cast<size_t>(source)][static_cast<size_t>(axis)] = value;
}

void Input::FeedButton(InputSource source, std::string_view button, bool held) {
    int i = ButtonIndex(button);
    if (i < 0) { ReportUnknown("button", button); return; }
    FeedButton(source, static_cast<InputButton>(i), held);
}

void Input::FeedButton(InputSource source, InputButton button, bool held) {
    Latch& l = buttons_[static_cast<size_t>(source)][static_cast<size_t>(button)];
    if (held && !l.held) l.pressedSinceFrame = true;
    if (held && !l.held && source == InputSource::Device) ++playerPresses_;
    l.held = held;
}

void Input::FeedKey(InputSource source, Key key, bool held) {
    auto& keys = keys_[static_cast<size_t>(source)];
    auto it = keys.find(key);
    if (it == keys.end()) {
        // A key let go that was not down has nothing to keep (the pad says so every frame).
        if (!held) return;
        it = keys.emplace(key, Latch{}).first;
    }
    Latch& l = it->second;
    if (held && !l.held) l.pressedSinceFrame = true;
    if (held && !l.held && source == InputSource::Device) ++playerPresses_;
    l.held = held;
    if (!l.held && !l.pressedSinceFrame) keys.erase(it);
}

bool Input::KeyHeldBy(InputSource source, Key key) const {
    const auto& keys = keys_[static_cast<size_t>(source)];
    auto it = keys.find(key);
    return it != keys.end() && it->second.held;
}

void Input::AddLook(InputSource source, Vec2 delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    look_[static_cast<size_t>(source)] = look_[static_cast<size_t>(source)] + delta;
}

void Input::Tap(Vec2 screen) { pointers_.push_back({PointerEvent::Tap, Ui::kTapFinger, screen}); }
void Input::PointerDown(int finger, Vec2 screen) {
    ++playerPresses_;
    pointers_.push_back({PointerEvent::Down, finger, screen});
}
void Input::PointerMove(int finger, Vec2 screen) {
    // Many motion events arrive per frame; only the newest position of a finger matters for drags
    // as long as no down or up of that finger comes between.
    if (!pointers_.empty() && pointers_.back().kind == PointerEvent::Move && pointers_.back().finger == finger) {
        pointers_.back().screen = screen;
        return;
    }
    pointers_.push_back({PointerEvent::Move, finger, screen});
}
void Input::PointerUp(int finger, Vec2 screen) { pointers_.push_back({PointerEvent::Up, finger, screen}); }

void Input::PadConnected() { ++pads_; }

void Input::PadDisconnected() {
    if (pads_ > 0) --pads_;
    // What the pad held is let go at once: a kitten running on a pulled-out stick would run on.
    for (Latch& l : padButtons_) l = {};
    padAxes_ = {};
    padLostPending_ = true;
}

void Input::SetPadButton(PadButton button, bool held) {
    if (button == PadButton::Count) return;
    Latch& l = padButtons_[static_cast<size_t>(button)];
    if (held && !l.held) l.pressedSinceFrame = true;
    l.held = held;
}

void Input::SetPadAxis(PadAxis axis, float value) {
    if (axis == PadAxis::Count) return;
    padAxes_[static_cast<size_t>(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::StickShown(Joystick& stick) {
    for (auto& s : sticks_)
        if (s.Get() == &stick) return;
    sticks_.emplace_back(&stick);
}

bool Input::steeringShown() const {
    // A stick under a dialog's backdrop cannot be touched: the player is in the dialog.
    const Ui& ui = scene().ui();
    return std::any_of(sticks_.begin(), sticks_.end(), [&](const Ref<Joystick>& s) {
        Joystick* j = s.Get();
        if (!j || !j->isActiveAndEnabled() || j->object().removed()) return false;
        const RectTransform* r = j->object().Get<RectTransform>();
        return !r || ui.HitTest(ui.ScreenRect(*r).center()) == j;
    });
}

namespace {
// A stick's value with the dead zone cut out and the rest stretched back to the full range.
float PastDeadZone(float v) {
    float a = std::fabs(v);
    if (a <= Input::kPadDeadZone) return 0;
    float k = std::min(1.0f, (a - Input::kPadDeadZone) / (1 - Input::kPadDeadZone));
    return v < 0 ? -k : k;
}
}  // namespace

void Input::ApplyPad() {
    padLostThisFrame_ = padLostPending_;
    padLostPending_ = false;
    std::erase_if(sticks_, [](const Ref<Joystick>& s) { return !s; });

    constexpr size_t kCount = static_cast<size_t>(PadButton::Count);
    std::array<bool, kCount> now{};
    for (size_t i = 0; i < kCount; ++i) {
        now[i] = padButtons_[i].held || padButtons_[i].pressedSinceFrame;
        padButtons_[i].pressedSinceFrame = false;
    }
    const auto before = padWasHeld_;
    padWasHeld_ = now;
    auto held = [&](PadButton b) { return now[static_cast<size_t>(b)]; };
    auto pressed = [&](PadButton b) { return held(b) && !before[static_cast<size_t>(b)]; };

    // With no on-screen stick in reach the player is in a menu or a dialog: the d-pad and the
    // south button work its buttons. A replay plays its own recorded taps instead.
    Ui& ui = scene().ui();
    Vec2 dir{};
    if (pressed(PadButton::DpadUp)) dir = {0, -1};
    else if (pressed(PadButton::DpadDown)) dir = {0, 1};
    else if (pressed(PadButton::DpadLeft)) dir = {-1, 0};
    else if (pressed(PadButton::DpadRight)) dir = {1, 0};
    bool asked = dir.x != 0 || dir.y != 0 || pressed(PadButton::South);
    // Only looked at when it matters: the test walks the UI.
    bool inMenus = !replay_ && (asked || ui.focusShown()) && !steeringShown();
    if (inMenus) {
        if (dir.x != 0 || dir.y != 0) {
            // The first press only shows where the focus is; later ones move it.
            if (ui.focusShown()) ui.MoveFocus(dir);
            ui.SetFocusShown(true);
        }
        if (pressed(PadButton::South)) {
            if (!ui.focusShown()) {
                ui.SetFocusShown(true);
                ui.RefreshFocus();
                southTakenByUi_ = ui.focused() != nullptr;
            } else if (auto at = ui.ActivateFocus()) {
                if (recorder_) pendingTaps_.push_back(*at);
                southTakenByUi_ = true;
            }
        }
        if (ui.focusShown()) ui.RefreshFocus();
    } else if (!replay_ && ui.focusShown()) {
        ui.SetFocusShown(false);
    }
    if (!held(PadButton::South)) southTakenByUi_ = false;

    const auto pad = InputSource::Pad;
    auto axis = [&](PadAxis a) { return PastDeadZone(padAxes_[static_cast<size_t>(a)]); };
    // The pad reports y down; "Vertical" and the look axes are positive up.
    Feed(pad, InputAxis::Horizontal, axis(PadAxis::LeftX));
    Feed(pad, InputAxis::Vertical, -axis(PadAxis::LeftY));
    float dt = scene().time().unscaledDeltaTime > 0 ? scene().time().unscaledDeltaTime : 1.0f / 60.0f;
    AddLook(pad, Vec2{axis(PadAxis::RightX), -axis(PadAxis::RightY)} * (kPadLookPerSecond * dt));
    FeedButton(pad, InputButton::Jump, held(PadButton::South) && !southTakenByUi_);
    FeedButton(pad, InputButton::Fire1, held(PadButton::West));
    FeedButton(pad, InputButton::Fire2, held(PadButton::North));
    FeedButton(pad, InputButton::Eating, held(PadButton::East));
    FeedButton(pad, InputButton::Sprint, held(PadButton::LeftShoulder) || held(PadButton::RightShoulder));
    FeedKey(pad, Key::Back, held(PadButton::Start));
}

void Input::ClearScript() {
    const auto s = static_cast<size_t>(InputSource::Script);
    axes_[s] = {};
    buttons_[s] = {};
    keys_[s].clear();
    look_[s] = {};
}

bool Input::LiveSource(InputSource s) const {
    // A replay stands in for the devices and the touch kit, so a replayed run is the recorded one.
    if (replay_) return s == InputSource::Script || s == InputSource::Replay;
    return s != InputSource::Replay;
}

bool Input::StartRecording(const std::string& path, std::string& error) {
    auto r = std::make_unique<InputRecorder>();
    if (!r->Open(path, scene().ui().screenSize(), error)) return false;
    recorder_ = std::move(r);
    recordStart_ = frame_;
    pendingTaps_.clear();
    scene().ui().SetClickObserver([this](const Button&, Vec2 screen) {
        if (recorder_) pendingTaps_.push_back(screen);
    });
    return true;
}

void Input::StopRecording() {
    if (!recorder_) return;
    recorder_->Close();
    recorder_.reset();
    if (Ui* ui = scene().FindService<Ui>()) ui->SetClickObserver({});
}

bool Input::StartReplay(const std::string& path, std::string& error) {
    auto r = std::make_unique<InputReplay>();
    if (!r->Load(path, error)) return false;
    replay_ = std::move(r);
    replayStart_ = frame_;
    return true;
}

bool Input::replaying() const { return replay_ != nullptr; }
bool Input::replayFinished() const { return replay_ && frame_ - replayStart_ >= replay_->frameCount(); }

void Input::ApplyReplay() {
    const auto s = static_cast<size_t>(InputSource::Replay);
    InputFrame f = replay_->FrameAt(frame_ - replayStart_);
    axes_[s] = f.axes;
    for (size_t i = 0; i < kButtonNames.size(); ++i) FeedButton(InputSource::Replay, kButtonNames[i], f.buttons[i]);
    std::vector<Key> up;
    for (auto& entry : keys_[s])
        if (!f.keys.count(entry.first)) up.push_back(entry.first);
    for (Key k : up) FeedKey(InputSource::Replay, k, false);
    for (Key k : f.keys) FeedKey(InputSource::Replay, k, true);
    // Taps were recorded in the recording's screen pixels; on another screen they land on the same
    // spot of the same control.
    for (Vec2 t : f.taps) pointers_.push_back({PointerEvent::Tap, Ui::kTapFinger, scene().ui().SamePlace(t, replay_->screen())});
}

void Input::RoutePointers() {
    if (pointers_.empty()) return;
    Ui& ui = scene().ui();
    std::vector<PointerEvent> events;
    events.swap(pointers_);
    for (const PointerEvent& e : events) {
        // While a replay runs only its own taps reach the UI; live fingers are ignored.
        if (replay_ && e.kind != PointerEvent::Tap) continue;
        // A finger or the mouse on the screen: the pad's focus ring steps aside until the pad is used again.
        if (e.kind == PointerEvent::Down || e.kind == PointerEvent::Tap) ui.SetFocusShown(false);
        switch (e.kind) {
        case PointerEvent::Tap:
            ui.Tap(e.screen);
            if (recorder_) pendingTaps_.push_back(e.screen);
            break;
        case PointerEvent::Down:
            ui.PointerDown(e.finger, e.screen);
            // The mouse pressed where no UI takes it is the desktop's attack button.
            if (e.finger == kMouseFinger && !ui.CapturedBy(e.finger)) {
                mouseFire_ = true;
                FeedButton(InputSource::Mouse, kButtonNames[kFire1], true);
            }
            break;
        case PointerEvent::Move: ui.PointerMove(e.finger, e.screen); break;
        case PointerEvent::Up:
            ui.PointerUp(e.finger, e.screen);
            if (e.finger == kMouseFinger && mouseFire_) {
                mouseFire_ = false;
                FeedButton(InputSource::Mouse, kButtonNames[kFire1], false);
            }
            break;
        }
    }
}

void Input::Sample() {
    wasHeld_ = held_;
    keyWasHeld_ = keyHeld_;
    keyHeld_.clear();
    for (size_t s = 0; s < kSources; ++s) {
        bool live = LiveSource(static_cast<InputSource>(s));
        if (s == 0) {
            held_ = {};
            axis_ = {};
        }
        for (size_t i = 0; i < kButtonNames.size(); ++i) {
            Latch& l = buttons_[s][i];
            // A press that was released again before this frame still holds for this one frame.
            if (live && (l.held || l.pressedSinceFrame)) held_[i] = true;
            l.pressedSinceFrame = false;
        }
        for (auto it = keys_[s].begin(); it != keys_[s].end();) {
            if (live && (it->second.held || it->second.pressedSinceFrame)) keyHeld_.insert(it->first);
            it->second.pressedSinceFrame = false;
            it = it->second.held ? std::next(it) : keys_[s].erase(it);
        }
        for (size_t i = 0; i < kAxisNames.size(); ++i) {
            float v = axes_[s][i];
            if (i == kMouseX) v += look_[s].x;
            if (i == kMouseY) v += look_[s].y;
            if (live && std::fabs(v) > std::fabs(axis_[i])) axis_[i] = v;
        }
        look_[s] = {};
    }
}

void Input::OnInputPhase() {
    if (replay_) ApplyReplay();
    scene().ui().ReleaseLostCaptures();
    RoutePointers();
    ApplyPad();
    Sample();
    if (recorder_) {
        InputFrame f;
        f.axes = axis_;
        f.buttons = held_;
        f.keys = keyHeld_;
        f.taps.swap(pendingTaps_);
        recorder_->Write(frame_ - recordStart_, f);
    }
    ++frame_;
}

} // namespace pt
