#pragma once
// A creature that, in animator mode, backs away from the kitten whenever it is within the detection
// distance, however close it comes, and never bites. In legacy mode it chases and bites like
// PlayerFind.
#include "game/creatures/ChaseRoutine.hpp"

namespace pt {

class EnemyRunAway final : public ChaseRoutine {
public:
    EnemyRunAway() : ChaseRoutine(AnimatorMove::AlwaysBackAway) {}

    static void Describe(TypeBuilder<EnemyRunAway>& t);
};

} // namespace pt
