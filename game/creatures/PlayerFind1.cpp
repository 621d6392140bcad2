/*
 * Describes its fields through DescribeChase alone, adding none here.
 */
#include "game/creatures/PlayerFind1.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void PlayerFind1::Describe(TypeBuilder<PlayerFind1>& t) { DescribeChase(t); }

} // namespace pt
