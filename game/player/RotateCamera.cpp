/*
 * Moves the object around the target's world position by speed times frame time on each update;
 * with no target it stays put.
 */
#include "game/player/RotateCamera.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void RotateCamera::Describe(TypeBuilder<RotateCamera>& t) {
    t.Field("target", &RotateCamera::target);
    t.Field("speed", &RotateCamera::speed);
}

void RotateCamera::OnUpdate() {
    if (!target) return;
    transform().RotateAround(target->transform.position(), Vec3::Up(), speed * deltaTime());
}

} // namespace pt
