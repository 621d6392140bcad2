/*
 * Passes a body's calls on to the scene's Physics service, which holds its motion, while the
 * component keeps the settings and entry_, the index AddBody returned. Creation stores that index,
 * enabling and disabling switch the body's active state, and removal hands it back.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("friction", &Rigidbody::friction);
    t.Field("bounciness", &Rigidbody::bounciness);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
    t.Field("useGravity", &Rigidbody::useGravity);
}

void Rigidbody::AddForce(Vec3 impulse, ForceSpace space) {
    // With no physics service the impulse is dropped; the velocity getters answer zero in that
    // case.
    Physics* p = scene().FindService<Physics>();
    if (!p) return;
    // AddImpulse takes world axes, so for a body facing world +X a local impulse along +Z is
    // turned to +X first.
    p->AddImpulse(*this, space == ForceSpace::Local ? transform().TransformDirection(impulse) : impulse);
}

Vec3 Rigidbody::velocity() const {
    const Physics* p = scene().FindService<Physics>();
    return p ? p->BodyVelocity(*this) : Vec3{};
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (Physics* p = scene().FindService<Physics>()) p->SetBodyVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const {
    const Physics* p = scene().FindService<Physics>();
    return p ? p->BodyAngularVelocity(*this) : Vec3{};
}

void Rigidbody::OnCreate() { entry_ = scene().physics().AddBody(*this); }

void Rigidbody::OnEnable() {
    if (Physics* p = scene().FindService<Physics>()) p->SetBodyActive(*this, true);
}

void Rigidbody::OnDisable() {
    if (Physics* p = scene().FindService<Physics>()) p->SetBodyActive(*this, false);
}

void Rigidbody::OnRemove() {
    if (Physics* p = scene().FindService<Physics>()) p->RemoveBody(*this);
}

} // namespace pt
