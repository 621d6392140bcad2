#pragma once
// A text in its rectangle: DejaVu Sans at `fontSize` canvas units, in `color`, wrapped at the
// rectangle's width and placed by `alignment`. With `richText` the tags <b>..</b>,
// <color=#rrggbb[aa]>..</color> (or a colour name) and <size=N>..</size> change the style of a run;
// an unknown or unclosed tag is shown as it stands.
#include <string>
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/ui/UiDrawList.hpp"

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

    // How many times the text has been laid out: again only when its string, style or box changes
    // (not when it moves, fades or is scaled).
    int layouts() const { return layout_.count; }

private:
    friend void AppendText(UiDrawList&, const class Font&, const Text&, const UiRect&, float, float, Vec2);
    // The last layout, at the box's top-left corner, and what it was made from: a text is laid
    // out again only when one of these changes.
    struct Layout {
        std::string text;
        int fontSize = 0;
        bool bold = false, richText = false, made = false;
        TextAlignment alignment{};
        float width = 0, height = 0, scale = 0;
        int count = 0;
        std::vector<UiQuad> quads;
    };
    mutable Layout layout_;
};

} // namespace pt
