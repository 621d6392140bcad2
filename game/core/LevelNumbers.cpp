#include "game/core/LevelNumbers.hpp"

#include "engine/runtime/Type.hpp"

namespace pt {

void CheckLevelNumbers(const std::vector<int>& numbers, const std::string& field, const std::string& what, LoadContext& ctx) {
    const size_t n = numbers.size();
    auto inRange = [n](int v) { return v >= 0 && static_cast<size_t>(v) < n; };
    auto fail = [&](size_t record, const std::string& message) {
        ctx.BeginRecord(record);
        ctx.PushField(field);
        ctx.Fail(message);
    };
    // Duplicates first: with them named, a number out of range is the one that leaves a gap.
    std::vector<bool> taken(n, false);
    for (size_t i = 0; i < n; ++i) {
        const int v = numbers[i];
        if (!inRange(v)) continue;
        if (taken[static_cast<size_t>(v)]) fail(i, what + " " + std::to_string(v) + " is already another level file's");
        taken[static_cast<size_t>(v)] = true;
    }
    for (size_t i = 0; i < n; ++i)
        if (!inRange(numbers[i])) {
            size_t missing = 0;
            while (taken[missing]) ++missing;  // n numbers, one out of range: one in 0..n-1 is free
            fail(i, what + " " + std::to_string(numbers[i]) + " is outside 0.." + std::to_string(n - 1) + " (" + std::to_string(n) +
                        " level files): none has " + what + " " + std::to_string(missing));
        }
}

} // namespace pt
