#pragma once
// Keeps a creature's health bar over its head: every late update (after the creature and the
// follow camera have moved) the bar's rectangle is placed where `target` lands on the screen of the
// camera that draws, `offset` canvas units above it. Behind that camera the bar is parked off
// screen rather than hidden, so that showing and hiding the bar stays its health's business.
//
// The rectangle is anchored at its canvas's lower-left corner, which this component sets.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class OverheadBar : public Component {
public:
    ObjectHandle target;   // the point to follow; this object's parent when empty
    Vec2 offset{0, 0};     // canvas units from the target's screen point

    static void Describe(TypeBuilder<OverheadBar>& t);

    void OnLateUpdate() override;
};

} // namespace pt
