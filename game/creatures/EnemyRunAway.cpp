/*
 * Describes its fields through DescribeChase alone, adding none here.
 */
#include "game/creatures/EnemyRunAway.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void EnemyRunAway::Describe(TypeBuilder<EnemyRunAway>& t) { DescribeChase(t); }

} // namespace pt
