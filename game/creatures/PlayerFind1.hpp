#pragma once
// The twin of PlayerFind, kept as its own class because level content names either one.
#include "game/creatures/ChaseRoutine.hpp"

namespace pt {

class PlayerFind1 final : public ChaseRoutine {
public:
    PlayerFind1() : ChaseRoutine(AnimatorMove::BackAway) {}

    static void Describe(TypeBuilder<PlayerFind1>& t);
};

} // namespace pt
