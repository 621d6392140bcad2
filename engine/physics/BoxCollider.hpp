#pragma once
// A box collider: `size` is the box's full extent along the object's axes, before its scale.
#include "engine/physics/Collider.hpp"

namespace pt {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    static void Describe(TypeBuilder<BoxCollider>& t);
    ColliderShape Shape() const override;
};

} // namespace pt
