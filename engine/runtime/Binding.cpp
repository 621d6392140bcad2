/*
 * Calls a bound operation on its target, converted by the target's type.
 */
#include "engine/runtime/Binding.hpp"

namespace pt {

void OpBinding::Invoke() const {
    Component* c = target.Get();
    if (!c || !op) return;
    op->call(c->type()->downcast(c), args);
}

} // namespace pt
