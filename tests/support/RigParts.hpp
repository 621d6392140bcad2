#pragma once
// The parts the rigs built in code share: a floor, the kitten's capsule, and a model child that
// carries an animator or a clip player. Engine pieces only; each rig adds its own components.
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt::test {

// A flat floor `side` metres square whose top is at y = 0.
inline Object* AddFloor(Scene& scene, float side) {
    Object* ground = scene.CreateObject("Ground");
    ground->transform.SetPosition({0, -0.5f, 0});
    ground->Add<BoxCollider>()->size = {side, 1, side};
    return ground;
}

// The kitten's capsule as its template has it: 0.7 m tall, 0.3 m round, its middle 0.36 m up,
// with the given skin (the template's is 4 cm).
inline CharacterMover* AddKittenMover(Object& kitten, float skinWidth = 0.04f) {
    auto* mover = kitten.Add<CharacterMover>();
    mover->height = 0.7f;
    mover->radius = 0.3f;
    mover->center = {0, 0.36f, 0};
    mover->skinWidth = skinWidth;
    mover->Refresh();
    return mover;
}

// A "Model" child of `parent`: in animator mode with an animator on the named set-up, otherwise
// with a clip player.
struct ModelPart {
    Object* model = nullptr;
    Animator* animator = nullptr;
    ClipPlayer* clips = nullptr;
};
inline ModelPart AddModel(Scene& scene, Object& parent, bool animatorMode, const std::string& setup) {
    ModelPart part;
    part.model = scene.CreateObject("Model", &parent);
    if (animatorMode) {
        part.animator = part.model->Add<Animator>();
        part.animator->controller = setup;
    } else {
        part.clips = part.model->Add<ClipPlayer>();
    }
    return part;
}

} // namespace pt::test
