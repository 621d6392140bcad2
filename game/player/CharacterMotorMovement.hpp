#pragma once
// Makes an object with a character mover fall under gravity (a walker dropped into a level). The
// fall speed is never reset: the ground stops the movement, not the speed.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class CharacterMover;

class CharacterMotorMovement : public Component {
public:
    float gravity = 20;   // m/s²
    Vec3 moveDirection{}; // m/s, world space
    Ref<CharacterMover> controller;  // the mover on this object, looked up at start

    static void Describe(TypeBuilder<CharacterMotorMovement>& t);

    void OnStart() override;
    void OnUpdate() override;
};

} // namespace pt
