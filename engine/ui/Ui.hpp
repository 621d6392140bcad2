#pragma once
// The UI service of a scene (scene().ui()): the screen the UI is laid out for, presses routed to
// the top-most button or touch control, anchored-position tweens, and the draw list the renderer
// turns into pixels.
//
// Every object with a Canvas is a UI root; its UI children carry RectTransforms. What is shown is
// what the objects' shown or hidden state says. Draw order is canvas sortOrder, then hierarchy
// order (later siblings and children on top of earlier ones); hit-testing walks the same order
// from the top.
//
// Presses: the top-most shown element that takes presses under the point wins (a button or touch
// control, an image with raycastTarget, a text with raycastTarget). It belongs to the nearest
// PointerTarget on its own object or above it; that target gets the press if it is interactable
// and no canvas group over it is non-interactable. Anything else on top swallows the press, so a
// backdrop keeps presses from the buttons under it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "engine/ui/UiRect.hpp"

namespace pt {

class RectTransform;
class Canvas;
class Button;
class PointerTarget;
class ComponentRegistry;
class Font;

// Easing of a tween: the fraction of the way covered at a fraction of the time.
enum class Ease { Linear, OutQuad, InOutQuad };
constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

using TweenId = uint64_t;

class Ui : public Service {
public:
    explicit Ui(Scene& scene);
    ~Ui() override;

    // ---- screen
    static constexpr Vec2 kDefaultScreen{1280, 720};
    static constexpr Vec2 kDefaultReferenceResolution{1280, 720};
    Vec2 screenSize() const { return screen_; }
    void SetScreenSize(Vec2 pixels);
    // The screen's unsafe bands (a notch, a camera hole, rounded corners), pixels from each edge:
    // canvases keep their anchored elements clear of them (see Canvas). Negative values count as
    // 0, and bands that would leave less than a quarter of the screen's width or height are
    // narrowed to leave that much, so a wrong report from a platform never hides the game.
    void SetSafeInsets(UiInsets pixels) { insets_ = pixels; }
    UiInsets safeInsets() const;

    // ---- layout
    // The canvas an element is laid out in (its nearest ancestor-or-self Canvas), or null.
    static Canvas* CanvasOf(const Object& object);
    UiRect CanvasRect(const RectTransform& rect) const;   // canvas units, y up
    UiRect ScreenRect(const RectTransform& rect) const;   // pixels, top-left origin, y down

    // ---- presses (screen pixels, top-left origin, y down)
    // The target a press at that point would go to, or null (nothing there, or blocked).
    PointerTarget* HitTest(Vec2 screen) const;
    // A press and release at the point in one go: clicks the button there. Returns what took it.
    PointerTarget* Tap(Vec2 screen);
    // A finger's life: it goes to the target it went down on until it lifts.
    void PointerDown(int finger, Vec2 screen);
    void PointerMove(int finger, Vec2 screen);
    void PointerUp(int finger, Vec2 screen);
    // The target a finger is held on (null when none).
    PointerTarget* CapturedBy(int finger) const;
    // Ends the presses of fingers whose target was hidden, disabled or removed meanwhile.
    void ReleaseLostCaptures();
    // The point of this screen that is the same place of the layout as `point` was on a screen of
    // size `from`: the same spot of the control under it there (as laid out for that screen), or,
    // over no control, the same fraction of the screen. For taps recorded on another screen.
    Vec2 SamePlace(Vec2 point, Vec2 from);
    // The finger number Tap presses with.
    static constexpr int kTapFinger = -2;
    // Called after a click that came from a press or tap (for recording); null to stop.
    void SetClickObserver(std::function<void(const Button&, Vec2 screen)> observer);

    // ---- focus: a gamepad's way through the buttons (its d-pad and south button, fed by Input)
    // The buttons a press could reach now: shown, taking presses, and on top at their own centre,
    // so a dialog's backdrop keeps the focus off the menu behind it. In draw order.
    std::vector<Button*> FocusCandidates() const;
    // The focused button while it is still reachable, else null.
    Button* focused() const;
    // Moves the focus to the nearest reachable button that way (screen pixels, y down). With no
    // reachable focus it goes where RefreshFocus puts it instead.
    void MoveFocus(Vec2 direction);
    // Puts the focus back on a reachable button when a dialog opened or closed under it: the
    // first one marked firstFocus, else the one nearest the screen's centre.
    void RefreshFocus();
    // Clicks the focused button as a tap at its centre would; returns that point, or nothing when
    // there is no reachable focus.
    std::optional<Vec2> ActivateFocus();
    // The ring around the focused button is drawn while this is on (the pad is in use).
    void SetFocusShown(bool shown) { focusShown_ = shown; }
    bool focusShown() const { return focusShown_; }
    // The ring: its colour and thickness in canvas units of the 720-pixel reference height.
    static constexpr Color kFocusColor{1.0f, 0.86f, 0.2f, 1.0f};
    static constexpr float kFocusThickness = 5;

    // ---- tweens (game time: they stand still at time scale 0)
    // Moves rect's anchoredPosition to target over seconds. A new tween of the same rectangle
    // replaces the one running; 0 seconds jumps at once. onDone runs when it arrives.
    TweenId Tween(RectTransform& rect, Vec2 target, float seconds, Ease ease = kDefaultEase,
                  std::function<void()> onDone = {});
    bool IsTweening(const RectTransform& rect) const;
    void StopTween(TweenId id);
    size_t activeTweens() const { return tweens_.size(); }

    // ---- drawing
    // This frame's quads into list, whose room is kept from frame to frame.
    void BuildDrawList(UiDrawList& list) const;
    UiDrawList BuildDrawList() const;
    // Lays out every text of every canvas, shown or hidden, but those in the subtrees of
    // leaveOut, as it stands now, so a dialog that opens later draws the layout it has (a level
    // does it while it loads). Gives the number of quads all of them together would draw.
    size_t LayOutAll(std::span<const Object* const> leaveOut = {});
    // Canvases join while enabled on a shown object, so drawing and hit-testing never walk
    // the scene to find them.
    void Join(Canvas& canvas);
    void Leave(Canvas& canvas);
    const Font& font() const;

    void OnPhysicsPhase() override;

private:
    struct TweenState;
    struct Walk;
    void AdvanceTweens();
    const std::vector<Canvas*>& RootCanvases() const;

    Vec2 screen_ = kDefaultScreen;
    UiInsets insets_;
    std::vector<std::unique_ptr<TweenState>> tweens_;
    TweenId nextTween_ = 1;
    struct Capture {
        int finger;
        Ref<PointerTarget> target;
        Vec2 last;
    };
    std::vector<Capture> captures_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> roots_;  // the top-level ones of canvases_, in draw order
    std::function<void(const Button&, Vec2)> clickObserver_;
    Ref<Button> focus_;
    bool focusShown_ = false;
};

// Registers RectTransform, Canvas, CanvasGroup, Image, Text and Button for content.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace pt
