#include "game/objectives/TriggerScript.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/fx/ParticleEffect.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

void TriggerScript::Describe(TypeBuilder<TriggerScript>& t) {
    t.Field("GM", &TriggerScript::GM);
    t.Op("StayinParking", &TriggerScript::StayinParking);
}

void TriggerScript::OnStart() { GM = scene().FindFirst<GameManager>(); }

void TriggerScript::StayinParking() {
    // A countdown or a report can arrive before this component's own start in its first frame.
    if (!GM) GM = scene().FindFirst<GameManager>();
    // Once per level, and never for a level already lost.
    if (!GM->ClaimWin()) return;
    GM->Speaker().PlayOneShot(GM->SuccessSound, 1);
    GM->OnSuccessCam();
    GM->Invoke(&GameManager::OffSuccessCam, 4);
    GM->Invoke(&GameManager::ShowSuccessBox, 3);
    GM->Invoke(&GameManager::LevelComplete, 4);
}

void TriggerScript::OnZoneEnter(const ZoneEvent& e) {
    if (!e.other || e.other->tag != "Player") return;
    if (!GM) GM = scene().FindFirst<GameManager>();
    if (GM->Over()) return;
    StayinParking();
    GM->HideGameGUI();
    // The zone stays where it is and keeps working; only its marker stops.
    ParticleEffect::StopOn(object(), false);
}

void RegisterObjectivesComponents(ComponentRegistry& registry) {
    Register<TriggerScript>(registry, "TriggerScript");
}

} // namespace pt
