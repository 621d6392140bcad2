#pragma once
// A kitten built in code on a wide floor, in a headless world: the root with its mover and the
// locomotion and animation components, and a model child with a clip player (legacy mode) or an
// animator on the kitten's set-up (animator mode). The clips come from the game's content, so the clip names are real.
#include <memory>

#include "engine/input/Input.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "game/player/PlayerMove.hpp"
#include "support/RigParts.hpp"
#include "support/World.hpp"

namespace pt::test {

constexpr float kFrame = 1.0f / 60.0f;

struct KittenRig {
    enum class Mode { Legacy, Animator };

    explicit KittenRig(Mode mode = Mode::Legacy, bool floor = true) {
        if (floor) AddFloor(world.scene(), 200);
        kitten = world->CreateObject("Kitten");
        kitten->tag = "Player";
        // High above a missing floor it is airborne for good; on the floor it lands at once.
        kitten->transform.SetPosition({0, floor ? 0.0f : 50.0f, 0});
        mover = AddKittenMover(*kitten);
        move = kitten->Add<PlayerMove>();
        input = kitten->Add<PlayerInputControllerC>();
        anim = kitten->Add<PlayerAnimationC>();
        model = world->CreateObject("Model", kitten);
        bool animator = mode == Mode::Animator;
        move->b_Animator = anim->b_Animator = animator;
        anim->mainModel = model;
        anim->idle = "kitten_idle";
        anim->walk = "kitten_walk";
        anim->run = "kitten_run";
        anim->jump = "kitten_jump";
        anim->die = "kitten_die";
        anim->attack = "kitten_attack";
        anim->specialAttack = "kitten_special";
        if (animator) {
            animatorOnModel = model->Add<Animator>();
            animatorOnModel->controller = "KittenPlayer";  // the kitten's set-up: "walk" and "run"
        }
        clips = model->Add<ClipPlayer>();  // beside the animator too: the eating gesture uses it
    }

    Input& keys() { return world->input(); }
    Vec3 position() const { return kitten->transform.position(); }
    // Ground speed over n frames of stepping (m/s, horizontal only).
    float GroundSpeedOver(int frames) {
        Vec3 a = position();
        world.Frames(frames, kFrame);
        Vec3 d = position() - a;
        return std::sqrt(d.x * d.x + d.z * d.z) / (static_cast<float>(frames) * kFrame);
    }
    // Lets the kitten drop the skin's width onto the floor and start its components.
    void Settle() { world.Frames(3, kFrame); }

    World world;
    Object* kitten = nullptr;
    Object* model = nullptr;
    CharacterMover* mover = nullptr;
    PlayerMove* move = nullptr;
    PlayerInputControllerC* input = nullptr;
    PlayerAnimationC* anim = nullptr;
    ClipPlayer* clips = nullptr;
    Animator* animatorOnModel = nullptr;
};

} // namespace pt::test
