#include "game/player/AttackBehaviour.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/level/GameManager.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

namespace {
constexpr float kBiteLandsAfter = 0.6f;       // seconds after the press
constexpr float kSpecialSpawnsAfter = 1.2f;   // seconds after the press
constexpr float kSpecialRecharge = 7;         // seconds the special-attack control is swapped out
constexpr float kBiteHeight = 0.3f;           // the cast's origin above the kitten's position
constexpr float kSpecialHeight = 0.4f;        // the special-attack object's spawn height
constexpr size_t kSpecialControl = 3;         // in the level controller's CfppButtons
constexpr size_t kRechargeControl = 4;
}  // namespace

void AttackBehaviour::Describe(TypeBuilder<AttackBehaviour>& t) {
    t.Field("b_Animator", &AttackBehaviour::b_Animator);
    t.Field("hitRange", &AttackBehaviour::hitRange);
    t.Field("attack", &AttackBehaviour::attack);
    t.Field("attackwait", &AttackBehaviour::attackwait);
    t.Field("attackDamage", &AttackBehaviour::attackDamage);
    t.Field("SpecialMele", &AttackBehaviour::SpecialMele);
    t.Field("Attacksound", &AttackBehaviour::Attacksound);
    t.Field("SpecialSound", &AttackBehaviour::SpecialSound);
    t.Op("Attack", &AttackBehaviour::Attack);
    t.Op("SpecialAttack", &AttackBehaviour::SpecialAttack);
    t.Op("AttackWait", &AttackBehaviour::AttackWait);
    t.Op("AttackHitWait", &AttackBehaviour::AttackHitWait);
    t.Op("MeleeBullet", &AttackBehaviour::MeleeBullet);
    t.Op("OnAttackButton", &AttackBehaviour::OnAttackButton);
}

void AttackBehaviour::OnUpdate() {
    if (rechargeFill_) rechargeFill_->SetFillAmount(static_cast<float>(scene().time().time - rechargeSince_) / kSpecialRecharge);
    // Only the kitten the player steers answers the buttons: the shop's and the yard's show
    // kittens stand with their input controller switched off.
    if (auto* steering = object().Get<PlayerInputControllerC>(); steering && !steering->enabled()) return;
    Input& input = scene().input();
    if (!GameManager::KittenActs(scene())) return;
    if (input.GetButtonDown(InputButton::Fire1) && !attack) {
        StartClip(false);
        PlaySound(Attacksound);
        Attack();
    }
    // After the bite: a bite started above has set the lock, so a press of both starts only the bite.
    if (input.GetButtonDown(InputButton::Fire2) && !attack) {
        StartClip(true);
        SwapControls(LevelThroughHealth(), true);
        SpecialAttack();
    }
}

void AttackBehaviour::Attack() {
    attack = true;
    Invoke(&AttackBehaviour::AttackWait, attackwait);
    Invoke(&AttackBehaviour::AttackHitWait, kBiteLandsAfter);
}

void AttackBehaviour::SpecialAttack() {
    attack = true;
    Invoke(&AttackBehaviour::AttackWait, attackwait);
    Invoke(&AttackBehaviour::MeleeBullet, kSpecialSpawnsAfter);
    Invoke(&AttackBehaviour::OnAttackButton, kSpecialRecharge);
}

void AttackBehaviour::AttackWait() { attack = false; }

void AttackBehaviour::AttackHitWait() {
    auto* mover = RequireSibling<CharacterMover>(*this, "AttackBehaviour");
    if (!mover) return;
    // The engine's default query: the kitten's own capsule, which holds the origin, is not reported.
    hit = scene().physics().SphereCast(transform().position() + Vec3::Up() * kBiteHeight, mover->radius,
                                       transform().forward(), static_cast<float>(hitRange));
    if (!hit) return;
    Object* target = hit->object.Get();
    if (!target || target->tag != "Enemy") return;
    if (auto* health = target->Get<HealthBehaviour>())
        health->TakeDamage(attackDamage);
    else
        ReportOnce(log(), "AttackBehaviour: '" + target->Path() + "' is tagged Enemy but has no HealthBehaviour");
}

void AttackBehaviour::MeleeBullet() {
    PlaySound(SpecialSound);
    if (!SpecialMele) {
        ReportOnce(log(), "AttackBehaviour on '" + object().Path() + "': SpecialMele names no template");
        return;
    }
    scene().Spawn(SpecialMele.name, transform().position() + Vec3::Up() * kSpecialHeight, transform().rotation());
}

void AttackBehaviour::OnAttackButton() { SwapControls(LevelThroughController(), false); }

void AttackBehaviour::StartClip(bool special) {
    auto* anim = RequireSibling<PlayerAnimationC>(*this, "AttackBehaviour");
    if (!anim || !anim->mainModel) return;
    const std::string& clip = special ? anim->specialAttack.name : anim->attack.name;
    if (b_Animator) {
        if (auto* animator = ModelPart<Animator>(*anim->mainModel, "AttackBehaviour", log())) animator->Play(clip);
    } else {
        if (auto* clips = ModelPart<ClipPlayer>(*anim->mainModel, "AttackBehaviour", log())) PlayOverLocomotion(*clips, clip);
    }
}

void AttackBehaviour::PlaySound(const SoundRef& sound) {
    if (!sound) return;
    if (auto* source = RequireSibling<AudioSource>(*this, "AttackBehaviour")) source->PlayOneShot(sound, 1);
}

void AttackBehaviour::SwapControls(GameManager* level, bool recharging) {
    // A controller with no control buttons at all (the kitten's yard) has nothing to swap.
    if (!level || level->CfppButtons.empty()) return;
    if (level->CfppButtons.size() <= kRechargeControl || !level->CfppButtons[kSpecialControl] ||
        !level->CfppButtons[kRechargeControl]) {
        ReportOnce(log(), "AttackBehaviour: the level controller's CfppButtons 3 and 4 (the special-attack controls) are not set");
        return;
    }
    Object& special = *level->CfppButtons[kSpecialControl];
    Object& wait = *level->CfppButtons[kRechargeControl];
    if (recharging) {
        // A level with nothing to pounce keeps the control hidden, through the recharge too.
        specialShown_ = special.activeSelf();
        Object* fill = wait.Find("Fill");
        rechargeFill_ = fill ? fill->Get<Image>() : nullptr;
        rechargeSince_ = scene().time().time;
        if (rechargeFill_) rechargeFill_->SetFillAmount(0);
    } else {
        rechargeFill_ = {};
    }
    special.SetActive(recharging ? false : specialShown_);
    wait.SetActive(recharging && specialShown_);
}

GameManager* AttackBehaviour::LevelThroughHealth() {
    auto* health = RequireSibling<PlayerHealthBehaviour>(*this, "AttackBehaviour");
    if (health && health->GM) return health->GM.Get();
    // A kitten with no fight to lose (the yard's) may know its controller only by the other link.
    auto* controller = object().Get<PlayerController>();
    if (controller && controller->GameManage)
        if (auto* level = controller->GameManage->Get<GameManager>()) return level;
    ReportOnce(log(), "AttackBehaviour on '" + object().Path() + "': no level controller through PlayerHealthBehaviour.GM");
    return nullptr;
}

GameManager* AttackBehaviour::LevelThroughController() {
    auto* controller = RequireSibling<PlayerController>(*this, "AttackBehaviour");
    GameManager* level = controller && controller->GameManage ? controller->GameManage->Get<GameManager>() : nullptr;
    if (!level)
        ReportOnce(log(), "AttackBehaviour on '" + object().Path() + "': no level controller through PlayerController.GameManage");
    return level;
}

} // namespace pt
