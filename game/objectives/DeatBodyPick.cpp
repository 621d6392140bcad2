/*
 * Entering the zone records the kitten and its model and puts the pickup on the shared action
 * button; a press comes back by operation name to CheckPointTask, which does the pickup and
 * removes the zone. Leaving, or removal by any route, withdraws the handler through the zone's own
 * button reference.
 */
#include "game/objectives/DeatBodyPick.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/ActionOffer.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerInputControllerC.hpp"

namespace pt {

namespace {

// Must match the name given to t.Op in Describe, as the button is handed this string rather than a
// function.
constexpr const char* kTask = "CheckPointTask";

// A list that is too short or has an empty entry is passed over.
void ShowEntry(const std::vector<ObjectHandle>& list, size_t i) {
    if (i < list.size() && list[i]) list[i]->Show();
}

} // namespace

void DeatBodyPick::Describe(TypeBuilder<DeatBodyPick>& t) {
    t.Field("Player", &DeatBodyPick::Player);
    t.Field("mainModel", &DeatBodyPick::mainModel);
    t.Field("Carcass", &DeatBodyPick::Carcass);
    t.Op("CheckPointTask", &DeatBodyPick::CheckPointTask);
}

void DeatBodyPick::OnZoneEnter(const ZoneEvent& e) {
    if (!IsKitten(e)) return;
    Player = e.other;
    auto* input = Player->Get<PlayerInputControllerC>();
    // A kitten without an input controller leaves the model empty, which also clears one kept from
    // an earlier entry.
    mainModel = input ? input->mainModel : ObjectHandle{};
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->ActionButton) return;
    button_ = gm->ActionButton;
    offer_.Make(*button_, *this, "Pick up", kTask);
}

void DeatBodyPick::OnZoneExit(const ZoneEvent& e) {
    if (!IsKitten(e)) return;
    if (GameManager* gm = GameManager::Instance; gm && gm->ActionButton) gm->ActionButton->object().Hide();
    // Uses the stored button, so the offer is withdrawn even when the controller is gone.
    offer_.Withdraw(button_.Get());
}

void DeatBodyPick::OnRemove() { offer_.Withdraw(button_.Get()); }

bool DeatBodyPick::armed() const { return button_ && button_->HasClickHandler(*this, kTask); }

void DeatBodyPick::CheckPointTask() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    ShowEntry(gm->DeathBodyObject, 0);
    ShowEntry(gm->DeathBodyObject, 1);
    // The controller's carcass is only the latest one: a rat killed after the chicken would be
    // hidden in the chicken's place.
    if (const ObjectHandle& carcass = Carcass ? Carcass : gm->EnemyDeathBody) carcass->Hide();
    if (gm->ActionButton) gm->ActionButton->object().Hide();
    // In the kitten's own mode: a legacy kitten's animator is off while its clip player runs.
    if (auto* anim = Player ? Player->Get<PlayerAnimationC>() : nullptr) {
        anim->PlayGesture(gm->PlayerEatAnim.name);
    } else if (mainModel) {
        if (auto* animator = mainModel->Get<Animator>()) animator->Play(gm->PlayerEatAnim.name);
    }
    // Comes last, since the steps above still read this zone's handles; OnRemove then withdraws
    // the click handler.
    scene().Remove(&object());
}

} // namespace pt
