#pragma once
// A chasing creature that walks toward the kitten in both animation modes and bites it within MinDist.
#include "game/creatures/ChaseRoutine.hpp"

namespace pt {

class RunAway final : public ChaseRoutine {
public:
    RunAway() : ChaseRoutine(AnimatorMove::Approach) {}

    static void Describe(TypeBuilder<RunAway>& t);
};

} // namespace pt
