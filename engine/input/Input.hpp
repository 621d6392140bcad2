#pragma once
// The input service of a scene (scene().input()): named axes and buttons, key queries, read by
// components during the frame.
//
// Axes: "Horizontal", "Vertical" (-1..1), "Mouse X", "Mouse Y" (this frame's look movement).
// Buttons: "Jump", "Sprint", "Fire1", "Fire2", "Eating". Keys: see Key.hpp (Back, N, LeftShift...).
// Each button and key has its held state and its edges: pressed this frame, released this frame.
//
// Every source feeds the same names: the keyboard and mouse of a desktop (SdlInput.hpp), the
// on-screen touch kit (Joystick, TouchPad, TouchButton), the scripted state of tests and a replay
// file. An axis reads as the source with the largest magnitude; a button or key is held while any
// source holds it. All of it is sampled once, in the input phase at the start of the frame, so a
// test that calls SetButton("Jump", true) and steps one frame sees GetButtonDown("Jump") true in
// that frame only. A press and release that both arrive between two frames still count as one
// frame held, so no quick tap is lost.
//
// A gamepad (SDL's game controller layout, fed by SdlInput or by a test's scripted pad) gives the
// same names: the left stick "Horizontal"/"Vertical", the right stick the look axes, south "Jump",
// west "Fire1", north "Fire2", east "Eating", either shoulder "Sprint", Start the Back key. While no
// on-screen stick is in reach (menus, dialogs, a paused level) the d-pad moves the UI's focus from
// button to button and the south button clicks the focused one (Ui.hpp); that press is then not
// also a jump.
//
// Recording (--record FILE) writes what was read each frame; replay (--replay FILE) plays such a
// file back in place of the live devices. The file format is described in README.md.
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

class ComponentRegistry;
class InputReplay;
class InputRecorder;

// The named axes and buttons, in a fixed order (also the order a recording lists them in).
inline constexpr std::array<std::string_view, 4> kAxisNames{"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
inline constexpr std::array<std::string_view, 5> kButtonNames{"Jump", "Sprint", "Fire1", "Fire2", "Eating"};
// The same, as ids (an id is the name's index): code asks by id; names are for content, tests and
// replay files, and are turned into ids where they are read.
enum class InputAxis { Horizontal, Vertical, MouseX, MouseY };
enum class InputButton { Jump, Sprint, Fire1, Fire2, Eating };

// Who feeds a value: each source keeps its own state, combined in the input phase.
// Mouse is the desktop's left button pressed where no UI takes it ("Fire1").
enum class InputSource { Script = 0, Device, Touch, Mouse, Replay, Pad, Count };

// A gamepad's controls by their place on the pad (SDL's game controller names them so for every
// pad in its mapping database): south is the bottom face button whatever its label says.
enum class PadButton { South, East, West, North, LeftShoulder, RightShoulder, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
// Sticks -1..1 with y down, as the pad reports them; triggers 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Joystick;

class Input : public Service {
public:
    explicit Input(Scene& scene);
    ~Input() override;

    // ---- reading (this frame's values)
    float GetAxis(InputAxis axis) const { return axis_[static_cast<size_t>(axis)]; }
    bool GetButton(InputButton b) const { return held_[static_cast<size_t>(b)]; }
    bool GetButtonDown(InputButton b) const { return held_[static_cast<size_t>(b)] && !wasHeld_[static_cast<size_t>(b)]; }
    bool GetButtonUp(InputButton b) const { return !held_[static_cast<size_t>(b)] && wasHeld_[static_cast<size_t>(b)]; }
    // By name, for tests and tools; an unknown name is an error on the log (once) and reads 0.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    // Input phases run so far (0 before the first frame); replay files count frames this way.
    uint64_t frame() const { return frame_; }

    // ---- scripted input (tests); held until changed
    void SetAxis(std::string_view name, float value) { Feed(InputSource::Script, name, value); }
    void SetButton(std::string_view name, bool held) { FeedButton(InputSource::Script, name, held); }
    void SetAxis(InputAxis axis, float value) { Feed(InputSource::Script, axis, value); }
    void SetButton(InputButton button, bool held) { FeedButton(InputSource::Script, button, held); }
    void SetKey(Key key, bool held) { FeedKey(InputSource::Script, key, held); }
    // A press and release at a screen point (pixels, top-left origin), in the next input phase,
    // through the UI's hit-testing.
    void Tap(Vec2 screen);
    // Clears every scripted value.
    void ClearScript();

    // ---- gamepads (the SDL adapter, and the scripted pad of tests); held until changed
    // A pad plugged in or out. Pulling one releases everything it held and raises padLost.
    void PadConnected();
    void PadDisconnected();
    int padCount() const { return pads_; }
    // True in the one frame after a pad was pulled out, so a level can pause.
    bool padLostThisFrame() const { return padLostThisFrame_; }
    void SetPadButton(PadButton button, bool held);
    void SetPadAxis(PadAxis axis, float value);
    // Stick movement smaller than this reads as 0; beyond it the range is stretched back to 0..1.
    static constexpr float kPadDeadZone = 0.2f;
    // Look-axis units per second at full right-stick tilt (a mouse drag gives 0.1 per pixel).
    static constexpr float kPadLookPerSecond = 36;
    // The on-screen sticks report here when they are shown. While none is shown and on top at its
    // centre (not under a dialog's backdrop) the pad works the UI.
    void StickShown(Joystick& stick);
    bool steeringShown() const;

    // ---- sources (the SDL adapter, the touch kit, the replay)
    // By id for code that feeds every frame; by name for replay files and tools.
    void Feed(InputSource source, InputAxis axis, float value);
    void Feed(InputSource source, std::string_view axis, float value);
    void FeedButton(InputSource source, std::string_view button, bool held);
    void FeedButton(InputSource source, InputButton button, bool held);
    void FeedKey(InputSource source, Key key, bool held);
    // Look movement of this frame, added up until the input phase (mouse drags, in axis units).
    void AddLook(InputSource source, Vec2 delta);
    // Presses a player made on a live device, touch screen or mouse since the start: a key, a
    // button or a finger going down (the autopilot hands control back on the first one).
    uint64_t playerPresses() const { return playerPresses_; }
    // Whether one source holds a key (the keyboard mapping reads its own keys back).
    bool KeyHeldBy(InputSource source, Key key) const;
    // Fingers (the mouse is finger kMouseFinger), pixels; queued, routed in the input phase.
    static constexpr int kMouseFinger = 1 << 20;
    void PointerDown(int finger, Vec2 screen);
    void PointerMove(int finger, Vec2 screen);
    void PointerUp(int finger, Vec2 screen);

    // ---- recording and replay
    // Starts writing every frame's input to path; false and a message when it cannot be opened.
    bool StartRecording(const std::string& path, std::string& error);
    void StopRecording();
    // Reads and checks the whole file first; false and "file:line: what" when it is malformed.
    // While a replay runs the live devices are ignored.
    bool StartReplay(const std::string& path, std::string& error);
    bool replaying() const;
    // True once every frame of the replay has been played.
    bool replayFinished() const;

    void OnInputPhase() override;

    // Index of a named axis or button, or -1.
    static int AxisIndex(std::string_view name);
    static int ButtonIndex(std::string_view name);

private:
    static constexpr size_t kSources = static_cast<size_t>(InputSource::Count);
    struct Latch {
        bool held = false;
        bool pressedSinceFrame = false;  // went down since the last input phase
    };
    struct PointerEvent {
        enum Kind { Down, Move, Up, Tap } kind;
        int finger;
        Vec2 screen;
    };
    void RoutePointers();
    void Sample();
    void ApplyReplay();
    bool LiveSource(InputSource s) const;
    void ReportUnknown(std::string_view kind, std::string_view name) const;
    void ApplyPad();

    uint64_t frame_ = 0;
    uint64_t playerPresses_ = 0;
    std::array<std::array<float, kAxisNames.size()>, kSources> axes_{};
    std::array<Vec2, kSources> look_{};
    std::array<std::array<Latch, kButtonNames.size()>, kSources> buttons_{};
    std::array<std::map<Key, Latch>, kSources> keys_{};
    std::vector<PointerEvent> pointers_;

    // This frame's combined values and last frame's held states.
    std::array<float, kAxisNames.size()> axis_{};
    std::array<bool, kButtonNames.size()> held_{}, wasHeld_{};
    std::set<Key> keyHeld_, keyWasHeld_;
    bool mouseFire_ = false;
    mutable std::set<std::string> reported_;  // unknown names already on the log

    // The pad: its buttons' latches (so a quick press between frames is not lost), its axes.
    int pads_ = 0;
    bool padLostPending_ = false, padLostThisFrame_ = false;
    std::array<Latch, static_cast<size_t>(PadButton::Count)> padButtons_{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> padWasHeld_{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
    bool southTakenByUi_ = false;  // the south press clicked a button; no jump until it is let go
    std::vector<Ref<Joystick>> sticks_;

    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputReplay> replay_;
    uint64_t recordStart_ = 0, replayStart_ = 0;
    std::vector<Vec2> pendingTaps_;  // taps and clicks of this frame, for the recording
};

// Registers the touch kit (Joystick, TouchPad, TouchButton) for content.
void RegisterInputComponents(ComponentRegistry& registry);

} // namespace pt
