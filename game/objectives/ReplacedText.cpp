/*
 * Binds the goal and count texts as two separate lists, whose lengths may differ.
 */
#include "game/objectives/ReplacedText.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Text.hpp"

namespace pt {

void ReplacedText::Describe(TypeBuilder<ReplacedText>& t) {
    t.Field("TotalText", &ReplacedText::TotalText);
    t.Field("CountText", &ReplacedText::CountText);
}

} // namespace pt
