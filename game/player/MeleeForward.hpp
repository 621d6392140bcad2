#pragma once
// The special-attack object the kitten spawns. It lives `WaitBeforeDestroy` s, or until the first
// creature tagged "Enemy" enters its trigger zone: that creature's HealthBehaviour loses `Demage`
// and the object goes. Whatever else it passes through is ignored. How it travels (its own body,
// or a clip of its template) is the template's business, not this component's.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Routine.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class MeleeForward : public Component {
public:
    float WaitBeforeDestroy = 1.0f;  // lifetime, seconds
    int Demage = 0;                  // damage dealt to the first creature met

    static void Describe(TypeBuilder<MeleeForward>& t);

    void OnCreate() override;
    void OnZoneEnter(const ZoneEvent& e) override;

    Routine DestroyIfOn();
};

} // namespace pt
