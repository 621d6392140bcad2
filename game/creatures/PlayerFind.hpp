#pragma once
// A creature that chases the kitten by its distance and bites it up close. In animator mode it backs
// away from the kitten while facing it, and bites only once the kitten closes to MinDist.
#include "game/creatures/ChaseRoutine.hpp"

namespace pt {

class PlayerFind final : public ChaseRoutine {
public:
    PlayerFind() : ChaseRoutine(AnimatorMove::BackAway) {}

    static void Describe(TypeBuilder<PlayerFind>& t);
};

} // namespace pt
