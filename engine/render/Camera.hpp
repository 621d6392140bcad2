#pragma once
// A camera: the view from its object along the object's +Z, with +Y up. It renders while its
// object is shown and the component is enabled; game code switches cameras by showing and hiding
// their objects or with SetEnabled. Of the cameras that render, the one with the highest depth
// draws the picture (equal depths: the one created first).
#include "engine/render/Mat4.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class Camera : public Component {
public:
    float fieldOfView = 60;   // vertical, degrees
    float nearClip = 0.3f;    // metres
    float farClip = 1000;
    float depth = 0;          // of the cameras that render, the highest one draws

    static void Describe(TypeBuilder<Camera>& t);

    // Shown and enabled.
    bool renders() const { return isActiveAndEnabled(); }

    // World to camera space (+Z into the screen); the object's scale is ignored.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }
    // Where a world point lands on a screen of width × height pixels: x from the left, y from the
    // top, z the distance along the view (negative: behind the camera).
    Vec3 WorldToScreen(Vec3 world, int width, int height) const;

    // Among the renderer's cameras while it renders.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pt
