#pragma once
// The health of the kitten, and of every ally that creatures bite like the kitten. Each hit shows
// the hurt image for a quarter of a second and the health on the level's bar (over
// `PlayerHealthBack`); at zero the object leaves its dead body where it stood, hides the level's
// main camera (and, for the kitten, its controls), asks the level controller for the failure
// dialog (the fail sound now, the dialog 3 s later) and is removed 0.2 s later.
//
// Also the kitten's link to the level controller (`GM`), which the attack uses to swap its
// controls.
//
// The killing hit's flash still ends on time, though the object is gone by then.
// It dies once: a bite that lands during the last 0.2 s (a creature biting every frame) neither
// leaves a second body nor asks for the failure dialog again.
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Routine.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Image;
class GameManager;

class PlayerHealthBehaviour : public Component {
public:
    float health = 100;
    float MaxHealth = 100;        // health of a full bar
    Ref<Image> HealthBar;         // fill 0..1
    Ref<Image> PlayerHealthBack;  // the bar's background
    TemplateRef DeathBody;        // the dead body
    Ref<GameManager> GM;          // the level controller
    SoundRef HurtSound;           // may be empty
    Ref<Image> HealthImage;       // the hurt flash; set by content, though no other component reads it

    static void Describe(TypeBuilder<PlayerHealthBehaviour>& t);

    void TakeDamage(int damageAmount);
    Routine OffImage();

    bool dead() const { return dead_; }

private:
    void Die();
    void DressLikeTheKitten(Object* body) const;

    bool dead_ = false;
};

} // namespace pt
