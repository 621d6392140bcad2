#pragma once
// The carcass pickup: a zone around the carcass a killed creature leaves behind. While the kitten
// stands in it the level controller's action button is offered ("Pick up"); pressing it shows the
// controller's two carcass objects (the carcass carried home), hides the carcass the zone lies
// around (not whatever died last), plays the kitten's eating gesture in the kitten's own animation
// mode and removes the zone.
//
// The button outlives the zone: leaving the zone, and removing it, take its handler away again, so
// a zone that is gone never answers a later press.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "game/objectives/ActionOffer.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class DeatBodyPick : public Component {
public:
    ObjectHandle Player;     // the kitten, taken on entry
    ObjectHandle mainModel;  // the kitten's model, from its input controller, taken on entry
    ObjectHandle Carcass;    // the carcass this zone lies around; unset, the controller's latest one

    static void Describe(TypeBuilder<DeatBodyPick>& t);

    void OnZoneEnter(const ZoneEvent& e) override;
    void OnZoneExit(const ZoneEvent& e) override;
    void OnRemove() override;

    void CheckPointTask();

    // The action button answers with this zone's pickup now.
    bool armed() const;

private:
    // Kept apart from the controller: the button must be reachable in OnRemove even when the
    // controller went first (leaving the scene removes everything in one go).
    Ref<Button> button_;
    ActionOffer offer_;
};

} // namespace pt
