/*
 * Publishes the three clips and the stride speed as named fields; this component only holds data
 * that others read.
 */
#include "game/creatures/EnemyAnimations.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void EnemyAnimations::Describe(TypeBuilder<EnemyAnimations>& t) {
    t.Field("idle", &EnemyAnimations::idle);
    t.Field("run", &EnemyAnimations::run);
    t.Field("attack", &EnemyAnimations::attack);
    t.Field("runStrideSpeed", &EnemyAnimations::runStrideSpeed);
}

} // namespace pt
