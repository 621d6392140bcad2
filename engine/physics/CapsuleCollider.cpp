/*
 * Registers the capsule's fields by name and turns its size into a collider shape.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Field("isTrigger", &CapsuleCollider::isTrigger);
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
}

// Built from the current fields at each call, without the object's scale.
ColliderShape CapsuleCollider::Shape() const { return ColliderShape::Capsule(radius, height); }

} // namespace pt
