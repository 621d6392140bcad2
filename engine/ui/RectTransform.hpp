#pragma once
// A UI rectangle, placed against its parent rectangle (the canvas for a top-level element).
//
// Coordinates are canvas units (the canvas's reference resolution, see Canvas), x right and y up,
// as a layout author thinks of them: anchor (0, 0) is the parent's lower-left corner, (1, 1) its
// upper-right. The anchors are two points inside the parent; equal anchors pin the rectangle to a
// point, spread anchors stretch it with the parent. The pivot (0..1 inside the rectangle) is the
// point that sits at anchoredPosition from the anchors' reference point and that scaling keeps in
// place; sizeDelta is the size beyond the distance between the anchors (so it is the plain size
// when the anchors are equal).
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/ui/UiRect.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    static void Describe(TypeBuilder<RectTransform>& t);

    // The rectangle this one would have inside a parent rectangle (canvas units, y up). The
    // object's local scale scales it about the pivot (unless `scaled` is off).
    UiRect Place(const UiRect& parent, bool scaled = true) const;
    // This rectangle in canvas units (y up) and in screen pixels (y down, origin top-left), laid
    // out now against the current screen.
    UiRect canvasRect() const;
    UiRect screenRect() const;
};

} // namespace pt
