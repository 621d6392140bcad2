#include "game/player/PlayerController.hpp"

#include "engine/anim/ClipPlayer.hpp"
#include "engine/input/Input.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

namespace {
constexpr float kStickHiddenFor = 3;  // seconds
}  // namespace

void PlayerController::Describe(TypeBuilder<PlayerController>& t) {
    t.Field("GameManage", &PlayerController::GameManage);
    t.Op("Eating", &PlayerController::Eating);
}

void PlayerController::OnUpdate() {
    if (scene().input().GetButtonDown(InputButton::Eating) && GameManager::KittenActs(scene())) Eating();
}

void PlayerController::Eating() {
    GameManager* level = GameManage ? GameManage->Get<GameManager>() : nullptr;
    if (!level) {
        ReportOnce(log(), "PlayerController on '" + object().Path() + "': GameManage names no object with a GameManager");
        return;
    }
    level->HideGameGUI();
    // Always the clip player, whatever the animation mode: a kitten animated by an animator
    // carries a clip player beside it for this gesture.
    auto* anim = object().Get<PlayerAnimationC>();
    if (anim && anim->mainModel) {
        if (auto* clips = ModelPart<ClipPlayer>(*anim->mainModel, "PlayerController", log()))
            PlayOverLocomotion(*clips, anim->jump.name);
    }
    // Scheduled on the level controller, so the stick comes back even if the kitten is gone by then.
    level->Invoke(&GameManager::ShowGameGUI, kStickHiddenFor);
}

} // namespace pt
