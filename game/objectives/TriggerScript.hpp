#pragma once
// The level-success sequence, and the goal zone that starts it.
//
// One TriggerScript sits on the level controller's object and is the success sequence of the whole
// level (the quest tracker, the checkpoint route and the countdown call its StayinParking there).
// Further ones sit on goal zones: the kitten entering one wins the level. The controller lets a
// level be won once, and never after it was lost; later calls do nothing.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class GameManager;

class TriggerScript : public Component {
public:
    Ref<GameManager> GM;  // the level controller, looked up at start

    static void Describe(TypeBuilder<TriggerScript>& t);

    void OnStart() override;
    void OnZoneEnter(const ZoneEvent& e) override;

    // Success sound and camera now; the success box after 3 s; the camera back and the level
    // recorded after 4 s. The calls are scheduled on the controller, so they still run when the
    // zone or checkpoint that started the sequence is gone by then.
    void StayinParking();
};

// Registers TriggerScript (and, as they arrive, the other objective components).
void RegisterObjectivesComponents(ComponentRegistry& registry);

} // namespace pt
