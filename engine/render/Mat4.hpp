#pragma once
// A 4×4 matrix for the renderer's transforms, column-major as GL takes it (m[column * 4 + row]).
// Camera space follows the world's axes: +X right, +Y up, +Z into the screen.
#include "engine/runtime/Math.hpp"

namespace pt {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(Vec3 t);
    static Mat4 Rotation(Quat q);
    static Mat4 Scaling(Vec3 s);
    // Translation * Rotation * Scaling.
    static Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale);
    // Perspective projection looking along +Z: near maps to depth -1, far to +1.
    static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);
    // Screen-space projection for the UI: (0,0) top left, (width,height) bottom right.
    static Mat4 Ortho2D(float width, float height);
    // The inverse of a rigid placement (rotation and translation only).
    static Mat4 RigidInverse(Vec3 position, Quat rotation);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 TransformPoint(Vec3 p) const;       // w = 1, no divide
    Vec3 TransformDirection(Vec3 d) const;   // w = 0
};

} // namespace pt
