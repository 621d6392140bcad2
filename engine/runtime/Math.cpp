/*
 * Implements the rotation and stepping maths behind the vector and quaternion types, with no state
 * beyond the arguments. Angles come in and go out in degrees and are converted to radians around
 * the trigonometric calls. Rotations are expected to be unit quaternions, so the functions that
 * build or blend them by division or interpolation normalize their result.
 */
#include "engine/runtime/Math.hpp"

#include <algorithm>

namespace pt {

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
    Vec3 d = target - current;
    float len = d.Length();
    // Returning target itself lets callers compare for arrival exactly. With 10 units to go and a
    // maxStep of 4, the line below adds 0.4 of d.
    if (len <= maxStep || len < 1e-9f) return target;
    return current + d * (maxStep / len);
}

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.Normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {std::cos(h), a.x * s, a.y * s, a.z * s};
}

Quat Quat::Euler(float pitch, float yaw, float roll) {
    // Roll first, then pitch, then yaw: q = yaw * pitch * roll.
    return AxisAngle(Vec3::Up(), yaw) * AxisAngle(Vec3::Right(), pitch) * AxisAngle(Vec3::Forward(), roll);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z,
            w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w};
}

// Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
    float l = std::sqrt(w * w + x * x + y * y + z * z);
    if (l < 1e-12f) return Identity();
    return {w / l, x / l, y / l, z / l};
}

Vec3 Quat::EulerAngles() const {
    // Columns of the rotation matrix R = Ry * Rx * Rz.
    Vec3 cx = Rotate({1, 0, 0}), cy = Rotate({0, 1, 0}), cz = Rotate({0, 0, 1});
    // Column cz is where +Z lands, and its y is minus the sine of pitch. The clamp keeps rounding
    // past 1 from making asin return NaN.
    float sp = std::clamp(-cz.y, -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw, roll;
    if (std::abs(sp) < 0.99999f) {
        yaw = std::atan2(cz.x, cz.z);
        roll = std::atan2(cx.y, cy.y);
    } else {
        // Within about a quarter degree of straight up or down, yaw and roll turn about the same
        // line, so roll is fixed at 0 and yaw takes the whole turn.
        yaw = std::atan2(-cx.z, cx.x);
        roll = 0;
    }
    auto wrap = [](float deg) {
        while (deg <= -180.0f) deg += 360.0f;
        while (deg > 180.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.LengthSquared() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    // When forward is parallel to up, the cross product vanishes and -Z stands in for up: looking
    // straight up gives +X as right. If forward lies along Z as well, +X is used directly.
    if (r.LengthSquared() < 1e-12f) r = Cross(Vec3{0, 0, -1}, f).LengthSquared() > 1e-12f ? Cross(Vec3{0, 0, -1}, f) : Vec3{1, 0, 0};
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch solves first for a component known to be large, so the division by s stays well
    // away from zero. The identity matrix has trace 3, giving s = 4 and w = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q.Normalized();
}

float AngleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the result lies
    // between 0 and 180 degrees.
    float d = std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) { b = {-b.w, -b.x, -b.y, -b.z}; d = -d; }
    // For nearly equal rotations sin(th) approaches zero and the weights below would lose
    // precision, so a normalized straight blend is used.
    if (d > 0.9995f) {
        Quat r{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb}.Normalized();
}

} // namespace pt
