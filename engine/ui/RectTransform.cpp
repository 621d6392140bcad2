/*
 * Works out one rectangle from its parent's; the canvas and screen queries go to the Ui service,
 * which repeats that step from the canvas down.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

UiRect RectTransform::Place(const UiRect& parent, bool scaled) const {
    Vec2 aMin{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    Vec2 aMax{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    Vec3 scale = scaled ? object().transform.localScale : Vec3{1, 1, 1};
    float w = (aMax.x - aMin.x + sizeDelta.x) * scale.x;
    float h = (aMax.y - aMin.y + sizeDelta.y) * scale.y;
    // The pivot sits at anchoredPosition from the point of the anchor rectangle under the pivot.
    float px = aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x;
    float py = aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y;
    // Stepping back from the pivot by the scaled size holds the pivot still: a width of 100
    // centred at 100 starts at 50, and at scale 2 it starts at 0.
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

UiRect RectTransform::canvasRect() const { return scene().ui().CanvasRect(*this); }
UiRect RectTransform::screenRect() const { return scene().ui().ScreenRect(*this); }

} // namespace pt
