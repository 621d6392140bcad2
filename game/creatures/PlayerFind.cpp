/*
 * Describes its fields through DescribeChase alone, adding none here.
 */
#include "game/creatures/PlayerFind.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void PlayerFind::Describe(TypeBuilder<PlayerFind>& t) { DescribeChase(t); }

} // namespace pt
