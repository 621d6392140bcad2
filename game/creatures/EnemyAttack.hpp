#pragma once
// A creature's bite: a short ray along the creature's facing from half a unit above its position.
// The first collider on the way takes it; if that collider's object is the kitten ("Player") or
// one of its allies ("Ally"), its PlayerHealthBehaviour loses `attackDamage` and the bite sound
// plays. Anything else in the way (a wall, a prop, another creature) absorbs the bite silently.
//
// The chase routine beside it calls f_Attack at once (legacy mode) or schedules it by name a
// second after the attack clip starts (animator mode); either way the ray is cast from where the
// creature stands and looks when f_Attack runs. The creature's own colliders are passed through.
#include <optional>

#include "engine/physics/Physics.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class EnemyAttack : public Component {
public:
    int hitRange = 1;                // length of the bite's ray, world units
    std::optional<RaycastHit> hit;   // the last bite's ray result
    SoundRef AttackSound;            // played when a bite lands
    float attackwait = 0;            // seconds between bites, read by the chase routine
    int attackDamage = 0;            // damage of a landed bite

    static void Describe(TypeBuilder<EnemyAttack>& t);

    void f_Attack();
};

} // namespace pt
