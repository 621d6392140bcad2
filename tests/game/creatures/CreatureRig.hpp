#pragma once
// A creature and a kitten built in code, in a headless world with the game's clips. The creature
// stands at the origin looking along +Z with its chase class, its bite, its clip set, an audio
// source and a solid box tagged "Enemy"; its model child carries a clip player (legacy mode) or the
// "Creature" animator set-up (animator mode). The kitten is a capsule tagged "Player" with its
// health, a bar and a hurt image; it does not move unless a test moves it.
#include <memory>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Image.hpp"
#include "game/creatures/ChaseRoutine.hpp"
#include "game/creatures/EnemyAnimations.hpp"
#include "game/creatures/EnemyAttack.hpp"
#include "game/creatures/EnemyRunAway.hpp"
#include "game/creatures/PlayerFind.hpp"
#include "game/creatures/PlayerFind1.hpp"
#include "game/creatures/RunAway.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "support/RigParts.hpp"
#include "support/World.hpp"

namespace pt::test {

constexpr float kDt = 1.0f / 60.0f;

enum class Chase { PlayerFind, PlayerFind1, RunAway, EnemyRunAway };
enum class Anim { Legacy, Animator };

inline const char* NameOf(Chase c) {
    switch (c) {
        case Chase::PlayerFind: return "PlayerFind";
        case Chase::PlayerFind1: return "PlayerFind1";
        case Chase::RunAway: return "RunAway";
        case Chase::EnemyRunAway: return "EnemyRunAway";
    }
    return "?";
}
inline const char* NameOf(Anim a) { return a == Anim::Legacy ? "Legacy" : "Animator"; }

// A stand-in for the kitten or an ally: a capsule with PlayerHealthBehaviour, its bar and hurt image.
struct Target {
    Target(World& world, std::string name, std::string tag, Vec3 at) {
        object = world->CreateObject(std::move(name));
        object->tag = std::move(tag);
        object->transform.SetPosition(at);
        AddKittenMover(*object, CharacterMover{}.skinWidth);  // the mover's own default skin
        object->Add<AudioSource>()->playOnAwake = false;
        health = object->Add<PlayerHealthBehaviour>();
        bar = world->CreateObject(object->name + "Bar")->Add<Image>();
        hurt = world->CreateObject(object->name + "Hurt")->Add<Image>();
        hurt->object().Hide();
        health->HealthBar = bar;
        health->HealthImage = hurt;
    }
    Object* object;
    PlayerHealthBehaviour* health;
    Image* bar;
    Image* hurt;
};

struct CreatureRig {
    CreatureRig(Chase kind, Anim mode, float kittenDistance) : kitten(world, "Kitten", "Player", {0, 0, kittenDistance}) {
        creature = world->CreateObject("Rat");
        creature->tag = "Enemy";
        auto* box = creature->Add<BoxCollider>();
        box->size = {0.4f, 0.4f, 0.8f};
        box->center = {0, 0.2f, 0};
        switch (kind) {
            case Chase::PlayerFind: chase = creature->Add<PlayerFind>(); break;
            case Chase::PlayerFind1: chase = creature->Add<PlayerFind1>(); break;
            case Chase::RunAway: chase = creature->Add<RunAway>(); break;
            case Chase::EnemyRunAway: chase = creature->Add<EnemyRunAway>(); break;
        }
        bite = creature->Add<EnemyAttack>();
        bite->attackDamage = 10;
        bite->attackwait = 0.5f;
        bite->hitRange = 2;
        bite->AttackSound = "bite";
        auto* set = creature->Add<EnemyAnimations>();
        set->idle = "CreatureIdle";
        set->run = "CreatureRun";
        set->attack = "CreatureAttack";
        creature->Add<AudioSource>()->playOnAwake = false;
        ModelPart part = AddModel(world.scene(), *creature, mode == Anim::Animator, "Creature");
        model = part.model;
        animator = part.animator;
        clips = part.clips;
        chase->b_Animator = mode == Anim::Animator;
        chase->mainModel = model;
        chase->Player = kitten.object;
    }

    Scene* operator->() const { return &world.scene(); }
    Vec3 position() const { return creature->transform.position(); }
    float distance() const { return Distance(position(), kitten.object->transform.position()); }
    int bites() const { return static_cast<int>(world.scene().audio().PlaysOf("bite").size()); }

    mutable World world;
    Target kitten;
    Object* creature = nullptr;
    Object* model = nullptr;
    ChaseRoutine* chase = nullptr;
    EnemyAttack* bite = nullptr;
    Animator* animator = nullptr;
    ClipPlayer* clips = nullptr;
};

} // namespace pt::test
