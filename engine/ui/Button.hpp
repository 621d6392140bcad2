#pragma once
// A button: a press that lifts over it clicks it, when it is interactable, shown, enabled and not
// under a non-interactable canvas group. A click runs the operations bound in content (`onClick`,
// in list order), then the handlers added by code, in the order they were added.
//
// Code handlers are either a function (removed again by the id AddClickHandler gave) or an
// operation of a component, keyed by that component and operation name, so a checkpoint can add
// "its CheckPointTask" when it becomes current and remove exactly that entry later. A handler
// removed during a click is not called by that click if it has not run yet.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Binding.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/ui/PointerTarget.hpp"

namespace pt {

template <class T>
class TypeBuilder;

using ButtonHandlerId = uint64_t;

class Button final : public PointerTarget {
public:
    bool interactable = true;
    // Where a gamepad's focus lands when it comes to this screen or dialog (the safe or the usual
    // choice: Play, Resume, Keep); without one it lands on the button nearest the screen's centre.
    bool firstFocus = false;
    std::vector<OpBinding> onClick;

    static void Describe(TypeBuilder<Button>& t);

    ButtonHandlerId AddClickHandler(std::function<void()> fn);
    // False when there is no handler with that id (already removed).
    bool RemoveClickHandler(ButtonHandlerId id);
    // Adds owner's operation `op` (called by name, no arguments) unless that pair is already
    // there; the entry is skipped once owner's object is removed.
    ButtonHandlerId AddClickHandler(Component& owner, std::string op);
    bool RemoveClickHandler(const Component& owner, std::string_view op);
    bool HasClickHandler(const Component& owner, std::string_view op) const;
    size_t clickHandlerCount() const { return handlers_.size(); }

    // Clicks the button from code, as a press would, but without the interactable checks.
    void Click();
    // Whether a finger is down on it (for the pressed tint).
    bool pressed() const { return pressedBy_ >= 0; }

    bool interactableSelf() const override { return interactable; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;

private:
    struct Handler {
        ButtonHandlerId id;
        std::function<void()> fn;     // a function handler, or
        Ref<Component> owner;         // an operation handler
        std::string op;
        bool isOp = false;
    };
    std::vector<Handler> handlers_;
    ButtonHandlerId nextId_ = 1;
    int pressedBy_ = -1;
};

} // namespace pt
