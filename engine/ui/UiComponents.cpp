// The content tables of the UI components, and their registration.
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/FillOverTime.hpp"
#include "engine/ui/FlyToTarget.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

// The string is the content key and the member pointer says where the value lives. They are
// written separately, so renaming a C++ member keeps its key as long as the string stays.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    // Ui::Tween moves this same member, so a value from content holds only until a tween of the
    // rectangle runs.
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("match", &Canvas::match);
    t.Field("fitWidth", &Canvas::fitWidth);
    // Hierarchy order decides only between canvases with equal values here.
    t.Field("sortOrder", &Canvas::sortOrder);
    t.Field("safeArea", &Canvas::safeArea);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    // When false, targets under the group get no presses, but their elements still swallow them,
    // so nothing behind is pressed instead.
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("alpha", &CanvasGroup::alpha);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    // With this on and no PointerTarget on the object or above it, the image takes the press and
    // nobody receives it, which is how a backdrop blocks.
    t.Field("raycastTarget", &Image::raycastTarget);
}

void FillOverTime::Describe(TypeBuilder<FillOverTime>& t) {
    t.Field("from", &FillOverTime::from);
    t.Field("to", &FillOverTime::to);
    t.Field("seconds", &FillOverTime::seconds);
}

void FlyToTarget::Describe(TypeBuilder<FlyToTarget>& t) {
    // This key starts with a capital, unlike the other field keys here.
    t.Field("Target", &FlyToTarget::Target);
    t.Field("delay", &FlyToTarget::delay);
    t.Field("seconds", &FlyToTarget::seconds);
    t.Field("hideOnArrival", &FlyToTarget::hideOnArrival);
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("bold", &Text::bold);
    t.Field("alignment", &Text::alignment);
    t.Field("richText", &Text::richText);
    t.Field("raycastTarget", &Text::raycastTarget);
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable);
    // Read when the focus has to be placed afresh; without a reachable marked button, the one
    // nearest the screen's centre gets it.
    t.Field("firstFocus", &Button::firstFocus);
    t.Field("onClick", &Button::onClick);
    // An Op names a member function, where Field names stored data.
    t.Op("Click", &Button::Click);
}

// A new component needs its own line here as well as a Describe table.
void RegisterUiComponents(ComponentRegistry& registry) {
    Register<RectTransform>(registry, "RectTransform");
    Register<Canvas>(registry, "Canvas");
    Register<CanvasGroup>(registry, "CanvasGroup");
    Register<Image>(registry, "Image");
    Register<FillOverTime>(registry, "FillOverTime");
    Register<FlyToTarget>(registry, "FlyToTarget");
    Register<Text>(registry, "Text");
    Register<Button>(registry, "Button");
}

} // namespace pt
