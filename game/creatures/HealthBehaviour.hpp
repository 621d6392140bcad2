#pragma once
// A creature's health. The kitten's bite and its special attack call TakeDamage; the bar shows
// health over MaxHealth. At zero the creature leaves its carcass (`DeathBody`) where it stood,
// hands that carcass to the level controller as its EnemyDeathBody, counts one enemy on the quest
// tracker beside the controller, and is removed at once.
//
// A creature dies once: a hit that arrives after the killing one (the special attack and a bite in
// the same frame) changes nothing, so a kill never leaves two carcasses or counts twice.
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Image;
class GameManager;

class HealthBehaviour : public Component {
public:
    float health = 100;
    float MaxHealth = 100;   // health of a full bar
    Ref<Image> HealthBar;    // fill 0..1
    TemplateRef DeathBody;   // the carcass
    Ref<GameManager> GM;     // the level controller
    SoundRef HurtSound;      // may be empty

    static void Describe(TypeBuilder<HealthBehaviour>& t);

    void TakeDamage(int damageAmount);

    bool dead() const { return dead_; }

private:
    void Die();

    bool dead_ = false;
};

} // namespace pt
