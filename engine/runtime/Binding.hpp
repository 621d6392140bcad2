#pragma once
// An operation bound by name in content (a button's click, an animation event): the target
// component, the operation and its arguments, checked when the scene is read.
#include <string>
#include <vector>

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

struct OpBinding {
    Ref<Component> target;
    const Operation* op = nullptr;
    std::vector<OpArg> args;

    // Runs the operation; a binding whose target was removed does nothing.
    void Invoke() const;
    explicit operator bool() const { return op != nullptr; }
};

} // namespace pt
