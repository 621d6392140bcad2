#include "engine/anim/Clip.hpp"

#include <algorithm>

namespace pt {

namespace {

// The key pair around t and the blend between them; holds the ends.
struct Span {
    size_t a, b;
    float f;
};
Span Find(const std::vector<float>& times, float t) {
    if (times.size() < 2 || t <= times.front()) return {0, 0, 0};
    if (t >= times.back()) return {times.size() - 1, times.size() - 1, 0};
    size_t b = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    size_t a = b - 1;
    return {a, b, (t - times[a]) / (times[b] - times[a])};
}

// Normalised lerp along the shorter arc: between neighbouring keys it is within a hair of a slerp,
// and sampling thousands of parts a frame cannot afford an acos and two sines each.
Quat Nlerp(const Quat& a, const Quat& b, float f) {
    float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    float s = dot < 0 ? -f : f;
    float r = 1 - f;
    return Quat(a.w * r + b.w * s, a.x * r + b.x * s, a.y * r + b.y * s, a.z * r + b.z * s).Normalized();
}

}  // namespace

Vec3 ClipTrack::SampleVec(float t) const {
    if (values.empty()) return property == TrackProperty::Scale ? Vec3::One() : Vec3::Zero();
    Span s = Find(times, t);
    return Lerp(values[s.a], values[s.b], s.f);
}

Quat ClipTrack::SampleRot(float t) const {
    if (rotations.empty()) return Quat::Identity();
    Span s = Find(times, t);
    return s.a == s.b ? rotations[s.a] : Nlerp(rotations[s.a], rotations[s.b], s.f);
}

} // namespace pt
