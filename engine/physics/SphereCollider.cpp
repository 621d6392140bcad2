/*
 * Describes a sphere to the physics code by type and radius alone; center and scale are not
 * applied to the shape returned here.
 */
#include "engine/physics/SphereCollider.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Field("isTrigger", &SphereCollider::isTrigger);
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Sphere;
    s.radius = radius;
    return s;
}

} // namespace pt
