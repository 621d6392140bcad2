#pragma once
// A body for the colliders on its object. Kinematic: the body follows its transform every frame
// (creatures and watchers that move by setting their position) and pushes dynamic bodies aside.
// Dynamic: gravity, impulses and contacts move it, and its transform is written back after each
// physics step; a transform set by code in between moves the body there (velocity kept).
// The solid colliders on the body's own object make up its shape; trigger colliders on it and
// colliders on child objects follow the transform instead.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Physics;

enum class ForceSpace { World, Local };

class Rigidbody : public Component {
public:
    float mass = 1.0f;          // kilograms; dynamic bodies only
    bool isKinematic = false;
    float friction = 0.5f;
    float bounciness = 0.0f;    // 0: no bounce, 1: keeps its speed
    bool freezeRotation = false;
    bool useGravity = true;

    static void Describe(TypeBuilder<Rigidbody>& t);

    // An impulse: an instant change of momentum (kg·m/s), through the centre of mass. Local
    // impulses are taken along the body's own axes (forward = +Z). Kinematic bodies ignore it.
    void AddForce(Vec3 impulse, ForceSpace space = ForceSpace::World);
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    bool isDynamic() const { return !isKinematic; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemove() override;

private:
    friend class Physics;
    int entry_ = -1;  // the Physics service's record of this body
};

} // namespace pt
