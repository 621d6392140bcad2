/*
 * Ends the object by whichever comes first: a timer routine started at creation, or an enemy
 * entering the zone and taking the damage.
 */
#include "game/player/MeleeForward.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void MeleeForward::Describe(TypeBuilder<MeleeForward>& t) {
    t.Field("WaitBeforeDestroy", &MeleeForward::WaitBeforeDestroy);
    t.Field("Demage", &MeleeForward::Demage);
    t.Op("DestroyIfOn", &MeleeForward::DestroyIfOn);
}

void MeleeForward::OnCreate() { Start(DestroyIfOn()); }

Routine MeleeForward::DestroyIfOn() {
    co_await Seconds(WaitBeforeDestroy);
    // The routine ends with its object, so reaching here means the object still exists.
    scene().Remove(&object());
}

void MeleeForward::OnZoneEnter(const ZoneEvent& e) {
    Object* other = e.other.Get();
    // Returning here leaves the object in place with its timer still running.
    if (!other || other->tag != "Enemy") return;
    if (auto* health = other->Get<HealthBehaviour>())
        health->TakeDamage(Demage);
    else
        ReportOnce(log(), "MeleeForward: '" + other->Path() + "' is tagged Enemy but has no HealthBehaviour");
    // Reached with or without a HealthBehaviour, so a tagged creature uses the object up either
    // way; the pending routine ends with it.
    scene().Remove(&object());
}

} // namespace pt
