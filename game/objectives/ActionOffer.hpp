#pragma once
// The level's one action button serves every pickup, meal and drink. A zone the kitten stands in
// offers it: the button shows with the zone's word beneath it, and a press runs the zone's
// operation until the zone takes the offer back, as the kitten leaves or the zone goes. The button
// outlives the zones, so a zone that is gone must never answer a later press.
#include <string>
#include <string_view>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace pt {

// An entry or exit of a zone by the kitten.
inline bool IsKitten(const ZoneEvent& e) { return e.other && e.other->tag == "Player"; }

class ActionOffer {
public:
    void Make(Button& button, Component& zone, std::string_view word, const char* op) {
        if (Text* label = button.object().GetInChildren<Text>()) label->text = std::string(word);
        button.object().Show();
        handler_ = button.AddClickHandler(zone, op);
    }

    // Takes the offer back from the button, if there still is one; once taken, again does nothing.
    void Withdraw(Button* button) {
        if (button && handler_) button->RemoveClickHandler(handler_);
        handler_ = 0;
    }

private:
    // By the time the zone's OnRemove runs its own handles are empty, so the button can no longer
    // find the entry by its owner; the id still finds it.
    ButtonHandlerId handler_ = 0;
};

} // namespace pt
