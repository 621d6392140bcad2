#pragma once
// An upright capsule collider (along the object's Y axis): `height` is end to end, caps included,
// and never less than twice the radius.
#include "engine/physics/Collider.hpp"

namespace pt {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    static void Describe(TypeBuilder<CapsuleCollider>& t);
    ColliderShape Shape() const override;
};

} // namespace pt
