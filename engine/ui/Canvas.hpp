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

    static void Describe(TypeBuilder<Canvas>& t);

    // Screen pixels per canvas unit on a screen of that size.
    float ScaleFor(Vec2 screen) const;
    // The whole screen in canvas units (y up, origin lower-left).
    UiRect RootRect(Vec2 screen) const;
};

} // namespace pt
