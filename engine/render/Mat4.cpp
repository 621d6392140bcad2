/*
 * Builds and applies transforms for column vectors: the translation sits in column 3, and in a * b
 * the right-hand matrix acts first. The builders start from the identity a default Mat4 holds and
 * overwrite just the entries that differ. Elements go through at(row, col), so the storage order
 * matters nowhere here.
 */
#include "engine/render/Mat4.hpp"

#include <cmath>

namespace pt {

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotation(Quat q) {
    // Columns are the rotated axes, so this agrees with Quat::Rotate whatever its convention.
    Vec3 cols[3] = {q.Rotate({1, 0, 0}), q.Rotate({0, 1, 0}), q.Rotate({0, 0, 1})};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Compose(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r = Rotation(rotation);
    // Scaling the columns of the rotation equals Rotation * Scaling without a matrix product: a
    // scale of (2, 1, 1) stretches along the object's own X axis, wherever that points after
    // turning.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= scale.x;
        r.at(row, 1) *= scale.y;
        r.at(row, 2) *= scale.z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

// Needs n and f to differ and aspect to be non-zero. With n = 1 and f = 3 the depth row is 2z - 3:
// z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Mat4 Mat4::Perspective(float verticalFovDegrees, float aspect, float n, float f) {
    float t = 1.0f / std::tan(verticalFovDegrees * kDegToRad * 0.5f);
    Mat4 r;
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    r.at(3, 2) = 1;  // w = distance along +Z
    // Clears the identity's 1; otherwise w would be z + 1.
    r.at(3, 3) = 0;
    return r;
}

Mat4 Mat4::Ortho2D(float width, float height) {
    Mat4 r;
    r.at(0, 0) = 2.0f / width;
    r.at(1, 1) = -2.0f / height;
    r.at(0, 3) = -1;
    r.at(1, 3) = 1;
    return r;
}

Mat4 Mat4::RigidInverse(Vec3 position, Quat rotation) {
    Quat inv = rotation.Inverse();
    Mat4 r = Rotation(inv);
    // Undoing p -> R p + t gives R⁻¹ p - R⁻¹ t, so the negated position must be turned as well.
    Vec3 t = inv.Rotate(-position);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}

// With w = 0 the translation column drops out, but scale still changes the length.
Vec3 Mat4::TransformDirection(Vec3 d) const {
    Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
    return {r.x, r.y, r.z};
}

} // namespace pt
