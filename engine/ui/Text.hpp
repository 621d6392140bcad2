#pragma once
// A text in its rectangle: DejaVu Sans at `fontSize` canvas units, in `color`, wrapped at the
// rectangle's width and placed by `alignment`. With `richText` the tags <b>..</b>,
// <color=#rrggbb[aa]>..</color> (or a colour name) and <size=N>..</size> change the style of a run;
// an unknown or unclosed tag is shown as it stands.
#include <string>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;

enum class TextAlignment {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text final : public Component {
public:
    std::string text;
    int fontSize = 14;
    Color color = Color::Black();
    bool bold = false;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool richText = true;
    bool raycastTarget = false;  // labels do not keep presses from what is under them

    static void Describe(TypeBuilder<Text>& t);
};

} // namespace pt
