#pragma once
// The level's one action button serves every pickup, meal and drink: whoever offers it says what
// a press does, on the text beneath the button.
#include <string_view>

#include "engine/runtime/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace pt {

inline void SetActionLabel(Button& button, std::string_view word) {
    if (Text* label = button.object().GetInChildren<Text>()) label->text = std::string(word);
}

} // namespace pt
