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

}  // namespace

Vec3 ClipTrack::SampleVec(float t) const {
    if (values.empty()) return property == TrackProperty::Scale ? Vec3::One() : Vec3::Zero();
    Span s = Find(times, t);
    return Lerp(values[s.a], values[s.b], s.f);
}

Quat ClipTrack::SampleRot(float t) const {
    if (rotations.empty()) return Quat::Identity();
    Span s = Find(times, t);
    return s.a == s.b ? rotations[s.a] : Slerp(rotations[s.a], rotations[s.b], s.f);
}

} // namespace pt
