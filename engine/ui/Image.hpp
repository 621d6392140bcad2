#pragma once
// A picture filling its rectangle: a sprite (or plain colour when none) tinted by `color`, and
// partly shown by `fillAmount` (0..1) along `fillMethod` from `fillOrigin`, as a health or drink
// bar does. The image is drawn while its object is shown and the component is enabled
// (SetEnabled). With `raycastTarget` set (the default) it takes presses, so a backdrop over the
// game UI keeps them from the buttons beneath.
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;

enum class FillMethod { Horizontal = 0, Vertical = 1 };
// Horizontal fills grow from the left (Start) or the right (End); vertical ones from the bottom
// (Start) or the top (End).
enum class FillOrigin { Start = 0, End = 1 };

class Image final : public Component {
public:
    SpriteRef sprite;
    Color color = Color::White();
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    bool raycastTarget = true;

    static void Describe(TypeBuilder<Image>& t);

    // Clamped to 0..1 (a bar never overfills or turns inside out).
    void SetFillAmount(float amount);
};

} // namespace pt
