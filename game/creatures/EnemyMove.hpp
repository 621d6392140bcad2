#pragma once
// Makes a creature with a character mover fall under gravity. It does not steer (the chase
// routines move their creature by setting its position); it only drops the mover every frame.
//
// The vertical speed is never reset: standing on the ground stops the mover, not the speed, so it
// keeps growing while the creature exists, and a creature that walks off a ledge drops at the
// speed built up so far.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class CharacterMover;

class EnemyMove : public Component {
public:
    float gravity = 20;              // units per second squared, downward
    Vec3 moveDirection{};            // the creature's velocity; only its vertical part changes
    Ref<CharacterMover> controller;  // the mover on this object, looked up at start

    static void Describe(TypeBuilder<EnemyMove>& t);

    void OnStart() override;
    void OnUpdate() override;
};

} // namespace pt
