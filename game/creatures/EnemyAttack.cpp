/*
 * Turns one call of f_Attack into at most one damaged target. The ray's result passes through a
 * chain of tests (hit, object, tag, health component), and the first that fails ends the call
 * before damage or sound.
 */
#include "game/creatures/EnemyAttack.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

namespace {
constexpr float kRayHeight = 0.5f;  // above the creature's position, along the world's up axis
}  // namespace

void EnemyAttack::Describe(TypeBuilder<EnemyAttack>& t) {
    t.Field("hitRange", &EnemyAttack::hitRange);
    t.Field("AttackSound", &EnemyAttack::AttackSound);
    t.Field("attackwait", &EnemyAttack::attackwait);
    t.Field("attackDamage", &EnemyAttack::attackDamage);
    t.Op("f_Attack", &EnemyAttack::f_Attack);
}

void EnemyAttack::f_Attack() {
    QueryOptions query;
    query.ignore = object().handle();
    // Overwrites the previous result, so after a miss hit is empty rather than stale.
    hit = scene().physics().Raycast(transform().position() + Vec3::Up() * kRayHeight, transform().forward(),
                                    static_cast<float>(hitRange), query);
    if (!hit) return;
    Object* target = hit->object.Get();
    if (!target || (target->tag != "Player" && target->tag != "Ally")) return;
    auto* health = target->Get<PlayerHealthBehaviour>();
    if (!health) {
        // A tagged target without the health component is a set-up error, so it is reported
        // instead of passing silently.
        ReportOnce(log(), "EnemyAttack on '" + object().Path() + "': '" + target->Path() + "' is tagged " + target->tag +
                              " but has no PlayerHealthBehaviour");
        return;
    }
    health->TakeDamage(attackDamage);
    // Comes after the damage, so a missing sound or audio source never costs the bite its effect.
    if (AttackSound)
        if (auto* source = RequireSibling<AudioSource>(*this, "EnemyAttack")) source->PlayOneShot(AttackSound, 1);
}

} // namespace pt
