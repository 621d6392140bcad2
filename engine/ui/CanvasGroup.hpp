#pragma once
// A switch over a whole part of the UI: while `interactable` is false, no button on this object or
// below it takes a press (a dialog over the menu makes the menu's group non-interactable). `alpha`
// fades everything below it.
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class CanvasGroup final : public Component {
public:
    bool interactable = true;
    float alpha = 1;

    static void Describe(TypeBuilder<CanvasGroup>& t);
};

} // namespace pt
