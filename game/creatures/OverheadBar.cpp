#include "game/creatures/OverheadBar.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

namespace {
constexpr float kParked = -10000;  // canvas units: well off any screen
}  // namespace

void OverheadBar::Describe(TypeBuilder<OverheadBar>& t) {
    t.Field("target", &OverheadBar::target);
    t.Field("offset", &OverheadBar::offset);
}

void OverheadBar::OnLateUpdate() {
    auto* rect = object().Get<RectTransform>();
    Object* point = target ? target.Get() : object().parent();
    Canvas* canvas = nullptr;
    for (Object* o = &object(); o && !canvas; o = o->parent()) canvas = o->Get<Canvas>();
    if (!rect || !point || !canvas) return;
    rect->anchorMin = rect->anchorMax = {0, 0};
    canvas->safeArea = false;  // placed at a point of the world, which a notch does not move
    Camera* camera = scene().renderer().ActiveCamera();
    Vec2 screen = scene().ui().screenSize();
    Vec3 p = camera ? camera->WorldToScreen(point->transform.position(), static_cast<int>(screen.x), static_cast<int>(screen.y))
                    : Vec3{0, 0, -1};
    if (p.z <= 0) {
        rect->anchoredPosition = {kParked, kParked};
        return;
    }
    float scale = canvas->ScaleFor(screen);
    // Screen y runs down from the top; canvas y runs up from the bottom.
    rect->anchoredPosition = Vec2{p.x / scale, (screen.y - p.y) / scale} + offset;
}

} // namespace pt
