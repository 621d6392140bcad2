/*
 * Takes hits through TakeDamage, which plays the sound, lowers health and updates the bar, then
 * passes to Die once health reaches zero. Die sets the flag that shuts out later hits, leaves the
 * carcass, informs the level controller and finally removes the object. A missing reference is
 * reported or skipped, and the removal still happens.
 */
#include "game/creatures/HealthBehaviour.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void HealthBehaviour::Describe(TypeBuilder<HealthBehaviour>& t) {
    t.Field("health", &HealthBehaviour::health);
    t.Field("MaxHealth", &HealthBehaviour::MaxHealth);
    t.Field("HealthBar", &HealthBehaviour::HealthBar);
    t.Field("DeathBody", &HealthBehaviour::DeathBody);
    t.Field("GM", &HealthBehaviour::GM);
    t.Field("HurtSound", &HealthBehaviour::HurtSound);
    t.Op("TakeDamage", &HealthBehaviour::TakeDamage);
}

void HealthBehaviour::TakeDamage(int damageAmount) {
    if (dead_) return;
    if (HurtSound)
        if (auto* source = RequireSibling<AudioSource>(*this, "HealthBehaviour")) source->PlayOneShot(HurtSound, 1);
    health -= static_cast<float>(damageAmount);
    // With MaxHealth 100, a hit of 40 on health 30 gives -10 and a fill of -0.1, which Die then
    // sets to 0.
    if (HealthBar) HealthBar->SetFillAmount(health / MaxHealth);
    if (health <= 0) Die();
}

void HealthBehaviour::Die() {
    dead_ = true;
    if (HealthBar) {
        HealthBar->SetFillAmount(0);
        HealthBar->object().Hide();
    }
    Object* carcass = DeathBody ? scene().Spawn(DeathBody.name, transform().position(), transform().rotation()) : nullptr;
    if (!DeathBody) ReportOnce(log(), "HealthBehaviour on '" + object().Path() + "': DeathBody names no template");
    if (GM) {
        // Assigned before RemaningEnemies, so the controller already holds this kill's carcass, or
        // null without a template, when the kill is counted.
        GM->EnemyDeathBody = carcass;
        if (auto* quest = GM->object().Get<QuestGame>())
            quest->RemaningEnemies();
        else
            ReportOnce(log(), "HealthBehaviour on '" + object().Path() + "': the level controller '" + GM->object().Path() +
                                  "' has no QuestGame beside it");
    } else {
        ReportOnce(log(), "HealthBehaviour on '" + object().Path() + "': GM is not set, the kill is not counted");
    }
    // Last, because the steps above still use this object's transform and path.
    scene().Remove(&object());
}

} // namespace pt
