#pragma once
// A turntable view: turns its object around the world's up axis through a target at a steady rate
// (the shop's and menus' slowly circling camera).
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class RotateCamera : public Component {
public:
    ObjectHandle target;
    float speed = 0;  // degrees per second of game time

    static void Describe(TypeBuilder<RotateCamera>& t);

    void OnUpdate() override;
};

} // namespace pt
