#pragma once
// A sphere collider; a non-uniform scale takes its largest axis.
#include "engine/physics/Collider.hpp"

namespace pt {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    static void Describe(TypeBuilder<SphereCollider>& t);
    ColliderShape Shape() const override;
};

} // namespace pt
