#include "engine/physics/CapsuleCollider.hpp"

#include <algorithm>

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Field("isTrigger", &CapsuleCollider::isTrigger);
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Capsule;
    s.radius = radius;
    s.height = std::max(height, 2 * radius);
    return s;
}

} // namespace pt
