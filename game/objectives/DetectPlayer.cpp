/*
 * Turns the kitten's entry into a failed level, then quiets the zone's parent by way of its
 * animator, patrol and navigation agent, whichever of them it has.
 */
#include "game/objectives/DetectPlayer.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"
#include "game/player/Patrol.hpp"

namespace pt {

void DetectPlayer::Describe(TypeBuilder<DetectPlayer>&) {}

void DetectPlayer::OnStart() {
    if (!object().parent())
        log().Warning("DetectPlayer '" + object().Path() + "': the zone belongs on a child of its watcher, and this one has no parent");
}

void DetectPlayer::OnZoneEnter(const ZoneEvent& e) {
    if (!e.other || e.other->tag != "Player") return;
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->ShowFailedBox();
    gm->TimeBool = false;
    Object* watcher = object().parent();
    // The level has already failed by this point, so a zone without a parent still catches the
    // kitten.
    if (!watcher) return;
    if (auto* animator = watcher->Get<Animator>()) throw_.Set(*animator, false);
    if (auto* patrol = watcher->Get<Patrol>()) patrol->SetEnabled(false);
    // Patrol and agent are separate components, so each is switched off by itself.
    if (auto* agent = watcher->Get<NavAgent>()) agent->SetEnabled(false);
}

} // namespace pt
