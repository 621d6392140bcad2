#include "engine/ui/Button.hpp"

#include <algorithm>

#include "engine/runtime/Object.hpp"

namespace pt {

ButtonHandlerId Button::AddClickHandler(std::function<void()> fn) {
    ButtonHandlerId id = nextId_++;
    handlers_.push_back({id, std::move(fn), {}, {}, false});
    return id;
}

bool Button::RemoveClickHandler(ButtonHandlerId id) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.id == id; });
    if (it == handlers_.end()) return false;
    handlers_.erase(it);
    return true;
}

ButtonHandlerId Button::AddClickHandler(Component& owner, std::string op) {
    for (const Handler& h : handlers_)
        if (h.isOp && h.owner.Get() == &owner && h.op == op) return h.id;
    ButtonHandlerId id = nextId_++;
    handlers_.push_back({id, {}, Ref<Component>(&owner), std::move(op), true});
    return id;
}

bool Button::RemoveClickHandler(const Component& owner, std::string_view op) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const Handler& h) { return h.isOp && h.owner.Get() == &owner && h.op == op; });
    if (it == handlers_.end()) return false;
    handlers_.erase(it);
    return true;
}

bool Button::HasClickHandler(const Component& owner, std::string_view op) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler& h) { return h.isOp && h.owner.Get() == &owner && h.op == op; });
}

void Button::Click() {
    // The object may be removed by one of its own handlers; what was bound still runs, as the
    // click had already happened.
    for (const OpBinding& b : std::vector<OpBinding>(onClick)) b.Invoke();
    // Handlers may add or remove handlers: walk a list of ids, and call each only if it is still
    // there when its turn comes.
    std::vector<ButtonHandlerId> ids;
    ids.reserve(handlers_.size());
    for (const Handler& h : handlers_) ids.push_back(h.id);
    for (ButtonHandlerId id : ids) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.id == id; });
        if (it == handlers_.end()) continue;
        if (it->isOp) {
            Ref<Component> owner = it->owner;
            std::string op = it->op;
            if (owner && !owner->object().removed()) owner->Call(op);
        } else {
            std::function<void()> fn = it->fn;  // the handler may remove itself while it runs
            if (fn) fn();
        }
    }
}

void Button::OnPointerDown(const PointerEvent& e) { pressedBy_ = e.finger; }

void Button::OnPointerUp(const PointerEvent& e, bool inside) {
    if (pressedBy_ != e.finger) return;
    pressedBy_ = -1;
    if (inside) Click();
}

} // namespace pt
