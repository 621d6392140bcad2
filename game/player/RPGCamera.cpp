#include "game/player/RPGCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"

namespace pt {

namespace {
constexpr float kPerFrame = 0.02f;
// m: the camera taken as a sphere wider than its near plane, so the view never cuts into a wall.
constexpr float kCameraRadius = 0.25f;
// m above the kitten's position: its back, which the camera keeps in sight over low walls.
constexpr float kBodyHeight = 0.5f;
constexpr float kEaseOut = 0.3f;  // s: time constant of the way back out
constexpr float kNearest = 0.05f;  // the least reach, so the camera never sits in the pivot
constexpr float kBodyBelowView = 18;  // degrees: the lowest the kitten's back may sit in the view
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

    const Vec3 pivot = kitten.position() + Vec3(0, targetHeight, 0);
    const Vec3 open = pivot - rotation * Vec3(targetSide, 0, 1) * distance;

    // How far out along the orbit line the view is clear. Both lines end at the open place and
    // start above the kitten, so a point a fraction of the way along one stands over the same
    // ground as that fraction of the other: the camera keeps in front of what either meets.
    float clear = 1;
    hit.reset();
    for (Vec3 from : {pivot, kitten.position() + Vec3(0, kBodyHeight, 0)}) {
        const float length = Distance(from, open);
        auto found = length > 1e-4f ? FirstSolid(from, open) : std::nullopt;
        if (!found) continue;
        const float fraction = found->distance / length;
        if (fraction < clear) {
            clear = fraction;
            hit = found;
        }
    }
    clear = std::max(clear, kNearest);
    // In at once, so nothing ever stands in front of the kitten; out again gently, so the view
    // does not jump back the moment the obstacle is behind.
    if (clear < reach_) reach_ = clear;
    else reach_ += (clear - reach_) * (1 - std::exp(-deltaTime() / kEaseOut));
    const Vec3 position = pivot + (open - pivot) * reach_;
    transform().SetPosition(position);

    // Close in, the pivot is above the kitten's head: the view tips down just enough that the
    // kitten's back stays in the picture, never more than kBodyBelowView under its middle.
    const Vec3 toBack = kitten.position() + Vec3(0, kBodyHeight, 0) - position;
    const float flat = std::sqrt(toBack.x * toBack.x + toBack.z * toBack.z);
    const float down = std::atan2(-toBack.y, flat) * kRadToDeg - kBodyBelowView;
    if (down > y) transform().SetRotation(Quat::Euler(down, x, 0));
}

std::optional<RaycastHit> RPGCamera::FirstSolid(Vec3 from, Vec3 to) {
    QueryOptions options;
    options.ignore = target;  // the kitten's own colliders
    const Vec3 way = to - from;
    const float length = way.Length();
    const Vec3 dir = way / length;
    float travelled = 0;
    for (int tries = 0; tries < 4 && travelled < length; ++tries) {
        auto found = scene().physics().SphereCast(from + dir * travelled, kCameraRadius, dir, length - travelled, options);
        if (!found) return std::nullopt;
        const Rigidbody* body = found->collider ? found->collider->attachedBody() : nullptr;
        const bool movesAbout = (body && !body->isKinematic) || dynamic_cast<CharacterMover*>(found->collider);
        if (!movesAbout) {
            found->distance += travelled;
            // Kept past this frame: only through the object's handle, never the collider's address.
            found->collider = nullptr;
            return found;
        }
        // On from just inside it: a cast that starts inside a collider does not see that one.
        travelled += found->distance + 0.05f;
    }
    return std::nullopt;
}

float RPGCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

} // namespace pt
