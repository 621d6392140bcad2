/*
 * Turns a camera's pose and lens fields into view and projection matrices, swapping unusable lens
 * values on each call without changing the fields, and maps world points to pixels through both.
 */
#include "engine/render/Camera.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/runtime/Object.hpp"

namespace pt {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("depth", &Camera::depth);
}

void Camera::OnEnable() { scene().renderer().Join(*this); }
void Camera::OnDisable() { scene().renderer().Leave(*this); }

Mat4 Camera::ViewMatrix() const { return Mat4::RigidInverse(transform().position(), transform().rotation()); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Content can hold nonsense clip planes; a degenerate matrix would draw nothing at all.
    float n = nearClip > 1e-4f ? nearClip : 1e-4f;
    // A far plane short of the near one, or barely past it, is replaced: near 0.3 with far 0.2
    // gives 300.
    float f = farClip > n * 1.001f ? farClip : n * 1000;
    float fov = fieldOfView > 1 && fieldOfView < 179 ? fieldOfView : 60;
    return Mat4::Perspective(fov, aspect > 0 ? aspect : 1, n, f);
}

Vec3 Camera::WorldToScreen(Vec3 world, int width, int height) const {
    Vec4 clip = ViewProjection(static_cast<float>(width) / static_cast<float>(height)) * Vec4{world.x, world.y, world.z, 1};
    float w = clip.w;
    // With w near 0 the point lands at the screen's centre, avoiding a division by zero.
    float inv = std::abs(w) > 1e-6f ? 1.0f / w : 0.0f;
    // A negative w mirrors x and y, so check z before using them.
    return {(clip.x * inv * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - clip.y * inv * 0.5f) * static_cast<float>(height), w};
}

} // namespace pt
