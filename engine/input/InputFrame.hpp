#pragma once
// One frame of input as a recording holds it: every named axis and button, the keys held, and the
// taps of the frame.
#include <array>
#include <set>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/input/Key.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

struct InputFrame {
    std::array<float, kAxisNames.size()> axes{};
    std::array<bool, kButtonNames.size()> buttons{};
    std::set<Key> keys;
    std::vector<Vec2> taps;  // screen pixels of the recording's screen
    bool operator==(const InputFrame&) const = default;
};

} // namespace pt
