#pragma once
// The root of a UI: an object with a Canvas lays out its UI children against the whole screen.
//
// Layout happens in canvas units: the reference resolution (1280x720 unless set) scaled to the
// screen. `match` chooses what the scale follows: 0 the width, 1 the height, values between blend
// the two (geometrically), so a layout made for 16:9 keeps its proportions on a 4:3 tablet and on a
// 21:9 phone. With `fitWidth` (the default) the canvas is never narrower than the reference: on a
// screen squarer than the reference the scale follows the width instead, so what was laid out for
// 16:9 is not cut off at the sides of a 4:3 tablet (it gains height there instead). Canvases draw
// in `sortOrder` (higher on top), equal orders in hierarchy order.
//
// With `safeArea` (the default) the canvas keeps its anchored elements inside the screen's safe
// area (Ui::SetSafeInsets: away from a notch or rounded corners), and its scale follows the safe
// area's size, so the layout gets inside it the room it has on a plain screen; an element stretched over all
// of its parent (anchors 0,0 and 1,1: a backdrop, a full-screen panel) still covers the whole
// parent, and its own anchored children keep inside the safe area in turn. A canvas placed by
// world points (a bar over a creature) turns it off.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/ui/UiRect.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float match = 1;  // the game is played in landscape: scale with the screen height
    bool fitWidth = true;
    int sortOrder = 0;
    bool safeArea = true;

    static void Describe(TypeBuilder<Canvas>& t);

    // Screen pixels per canvas unit on a screen of that size with those unsafe bands.
    float ScaleFor(Vec2 screen, const UiInsets& insets = {}) const;
    // The whole screen in canvas units (y up, origin lower-left).
    UiRect RootRect(Vec2 screen, const UiInsets& insets = {}) const;
    // The part of the root rectangle clear of the insets (pixels from each edge), canvas units;
    // the whole root rectangle with safeArea off.
    UiRect SafeRect(Vec2 screen, const UiInsets& insets) const;

    // Among the UI's canvases while enabled on a shown object.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pt
