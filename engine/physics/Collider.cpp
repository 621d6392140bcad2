/*
 * Ties a collider component to the scene's physics service: creation registers it and keeps the
 * returned record index, and later hooks pass on enabling, disabling and removal through that
 * record.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>

#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

ColliderShape ColliderShape::Capsule(float radius, float height) {
    ColliderShape s;
    s.type = Type::Capsule;
    s.radius = radius;
    // Radius 0.5 with height 0.6 gives height 1, which leaves no straight part between the caps.
    s.height = std::max(height, 2 * radius);
    return s;
}

Rigidbody* Collider::attachedBody() const {
    // A disabled Rigidbody is passed over and the search goes on upward.
    for (Object* o = &object(); o; o = o->parent())
        if (auto* rb = o->Get<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

bool Collider::inWorld() const {
    const Physics* p = scene().FindService<Physics>();
    return p && p->ColliderInWorld(*this);
}

void Collider::Refresh() {
    if (Physics* p = scene().FindService<Physics>()) p->RefreshCollider(*this);
}

void Collider::OnCreate() { entry_ = scene().physics().AddCollider(*this); }

void Collider::OnEnable() {
    if (Physics* p = scene().FindService<Physics>()) p->SetColliderActive(*this, true);
}

void Collider::OnDisable() {
    if (Physics* p = scene().FindService<Physics>()) p->SetColliderActive(*this, false);
}

void Collider::OnRemove() {
    if (Physics* p = scene().FindService<Physics>()) p->RemoveCollider(*this);
}

} // namespace pt
