#include "game/core/LevelNumbers.hpp"

#include "engine/runtime/Type.hpp"

namespace pt {

void CheckLevelNumbers(const std::vector<int>& numbers, const std::string& field, const std::string& what, LoadContext& ctx) {
    const size_t n = numbers.size();
    auto inRange = [n](int v) { return v >= 0 && static_cast<size_t>(v) < n; };
    // Duplicates first: with them named, a number out of range is the one that leaves a gap.
    std::vector<bool> taken(n, false);
    for (size_t i = 0; i < n; ++i) {
        const int v = numbers[i];
        if (!inRange(v)) continue;
        if (taken[static_cast<size_t>(v)]) ctx.FailInRecord(i, field, what + " " + std::to_string(v) + " is already another level file's");
        taken[static_cast<size_t>(v)] = true;
    }
    for (size_t i = 0; i < n; ++i)
        if (!inRange(numbers[i])) {
            // With this one out of range, at most n - 1 of 0..n-1 are taken.
            size_t missing = 0;
            while (taken[missing]) ++missing;
            ctx.FailInRecord(i, field,
                             what + " " + std::to_string(numbers[i]) + " is outside 0.." + std::to_string(n - 1) + " (" + std::to_string(n) +
                                 " level files): none has " + what + " " + std::to_string(missing));
        }
}

} // namespace pt
