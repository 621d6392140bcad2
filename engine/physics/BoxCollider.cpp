/*
 * Describes a box collider's trigger flag, centre and size to the type builder, and returns its
 * size, still unscaled, as a ColliderShape.
 */
#include "engine/physics/BoxCollider.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Field("isTrigger", &BoxCollider::isTrigger);
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.size = size;
    return s;
}

} // namespace pt
