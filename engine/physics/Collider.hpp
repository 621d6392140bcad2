#pragma once
// The base of every collider: a shape on an object, solid or a trigger zone. Which kind of world
// member it becomes follows from the object: a Rigidbody on the object (or a parent) makes it part
// of a kinematic or dynamic body; with none it is static. Static colliders and kinematic ones still
// follow their transform every frame (a zone on a child of a patrolling watcher moves with it).
// Hiding the object takes the collider out of the world; showing it puts it back.
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Rigidbody;
class Physics;

// A collider's shape in its object's local frame, before the object's scale.
struct ColliderShape {
    enum class Type { Box, Sphere, Capsule, Mesh };
    Type type = Type::Box;
    Vec3 size{1, 1, 1};  // box: full extents
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: end to end, caps included (upright, along Y)
    const std::vector<Vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* indices = nullptr;    // mesh: three per triangle

    // An upright capsule; a height short of its two caps is the caps alone.
    static ColliderShape Capsule(float radius, float height);
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};  // offset of the shape from the object's position, in the object's local frame

    virtual ColliderShape Shape() const = 0;

    // The body this collider belongs to: a Rigidbody on this object or the nearest parent.
    Rigidbody* attachedBody() const;
    // In the physics world now (shown, enabled, and taken in by the physics step or a cast).
    bool inWorld() const;
    // Takes changed shape fields or a changed scale into the world (shapes are read when a
    // collider enters the world, not every frame).
    void Refresh();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemove() override;

private:
    friend class Physics;
    int entry_ = -1;  // the Physics service's record of this collider
};

} // namespace pt
