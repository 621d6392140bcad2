#pragma once
// The kitten's two attacks, on the kitten's root.
//
// The bite ("Fire1"): the attack clip and sound at once, and 0.6 s later a short sphere cast along
// the kitten's facing from 0.3 units above its position, as wide as its character mover; the first
// thing it meets takes the bite, and only a creature tagged "Enemy" is hurt (a wall in front of one
// absorbs it).
// The special attack ("Fire2"): the special clip at once and the special-attack control swapped for
// its recharge stand-in; 1.2 s later the special sound and the special-attack object, spawned 0.4
// units above the kitten and turned its way; the control comes back 7 s after the press. The
// stand-in's "Fill" child fills up over those 7 s.
//
// `attack` is the only lock: either press sets it, and it clears `attackwait` s later. The hit and
// the spawn follow at their fixed delays whatever happens meanwhile, as long as the kitten exists.
// Bite and special attack in one frame: the bite wins, having set the lock first.
// A kitten whose input controller (PlayerInputControllerC) is switched off takes no presses.
#include <optional>

#include "engine/physics/Physics.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class GameManager;
class Image;

class AttackBehaviour : public Component {
public:
    bool b_Animator = false;         // the attack clips play on the model's animator (set) or clip player
    int hitRange = 1;                // the bite's reach, world units
    std::optional<RaycastHit> hit;   // the latest bite's cast
    bool attack = false;             // an attack is under way; neither button starts another
    float attackwait = 0;            // seconds after a press until `attack` clears
    int attackDamage = 0;            // damage of one bite
    TemplateRef SpecialMele;         // the special-attack object
    SoundRef Attacksound;
    SoundRef SpecialSound;

    static void Describe(TypeBuilder<AttackBehaviour>& t);

    void OnUpdate() override;

    void Attack();
    void SpecialAttack();
    void AttackWait();
    void AttackHitWait();
    void MeleeBullet();
    void OnAttackButton();

private:
    void StartClip(bool special);
    void PlaySound(const SoundRef& sound);
    void SwapControls(GameManager* level, bool recharging);
    GameManager* LevelThroughHealth();
    GameManager* LevelThroughController();

    bool specialShown_ = true;  // the special-attack control was shown when the recharge began
    Ref<Image> rechargeFill_;   // the recharge stand-in's fill, while it recharges
    double rechargeSince_ = 0;  // game time of the press
};

} // namespace pt
