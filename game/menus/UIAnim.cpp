/*
 * Starts all the slides at once in OnStart and leaves the moving to the UI service's tweens.
 */
#include "game/menus/UIAnim.hpp"

#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

void UIAnim::Describe(TypeBuilder<UIAnim>& t) {
    t.Field("PanelTime", &UIAnim::PanelTime);
    t.Field("ButtonTime", &UIAnim::ButtonTime);
    t.Field("Panel", &UIAnim::Panel);
    t.Field("Button", &UIAnim::Button);
}

void UIAnim::OnStart() {
    Ui& ui = scene().ui();
    if (Panel) ui.Tween(*Panel, {0, 0}, PanelTime);
    for (const Ref<RectTransform>& button : Button) {
        if (button) ui.Tween(*button, {0, 0}, ButtonTime);
        // Raised for an empty slot too: from 1, with the second slot empty, the third button takes
        // 3 seconds.
        ButtonTime += 1;
    }
}

} // namespace pt
