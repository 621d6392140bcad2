#include "game/player/RPGCamera.hpp"

#include <algorithm>

#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

namespace {
constexpr float kPerFrame = 0.02f;
constexpr float kWallGap = 0.1f;  // m in front of a wall, so the near plane does not cut into it
}  // namespace

void RPGCamera::Describe(TypeBuilder<RPGCamera>& t) {
    t.Field("target", &RPGCamera::target);
    t.Field("targetHeight", &RPGCamera::targetHeight);
    t.Field("targetSide", &RPGCamera::targetSide);
    t.Field("distance", &RPGCamera::distance);
    t.Field("xSpeed", &RPGCamera::xSpeed);
    t.Field("ySpeed", &RPGCamera::ySpeed);
    t.Field("yMinLimit", &RPGCamera::yMinLimit);
    t.Field("yMaxLimit", &RPGCamera::yMaxLimit);
}

void RPGCamera::OnCreate() {
    Vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    // A body on the camera would otherwise be tipped over by what it bumps into.
    if (auto* body = object().Get<Rigidbody>()) body->freezeRotation = true;
}

void RPGCamera::OnLateUpdate() {
    if (!target) return;
    Input& input = scene().input();
    x += input.GetAxis(InputAxis::MouseX) * xSpeed * kPerFrame;
    y -= input.GetAxis(InputAxis::MouseY) * ySpeed * kPerFrame;
    y = ClampAngle(y, yMinLimit, yMaxLimit);

    Quat rotation = Quat::Euler(y, x, 0);
    transform().SetRotation(rotation);

    Transform& kitten = target->transform;
    if ((input.GetAxis(InputAxis::Horizontal) != 0 || input.GetAxis(InputAxis::Vertical) != 0) && GameManager::KittenMoves(scene()))
        kitten.SetRotation(Quat::Euler(0, x, 0));

    Vec3 position = kitten.position() + Vec3(0, targetHeight, 0) - rotation * Vec3(targetSide, 0, 1) * distance;
    transform().SetPosition(position);

    // From the pivot on the opposite side (world axes), toward the camera. The kitten's own
    // colliders are passed through: only what stands between it and the camera counts.
    Vec3 from = kitten.position() + Vec3(-targetSide, targetHeight, 0);
    QueryOptions options;
    options.ignore = target;
    hit = scene().physics().Linecast(from, position, options);
    if (!hit) return;
    // Kept past this frame: only through the object's handle, never the collider's address.
    hit->collider = nullptr;
    if (hit->object && hit->object->tag == "Wall") transform().SetPosition(hit->point + hit->normal * kWallGap);
}

float RPGCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

} // namespace pt
