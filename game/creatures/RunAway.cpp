/*
 * Describes its fields through DescribeChase alone, adding none here.
 */
#include "game/creatures/RunAway.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void RunAway::Describe(TypeBuilder<RunAway>& t) { DescribeChase(t); }

} // namespace pt
