#pragma once
// Small helpers shared by the scenario tests that steer the kitten: a vector as text for failure
// messages, and headings in degrees.
#include <string>

#include "engine/runtime/Math.hpp"

namespace pt::test {

inline std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
inline float Degrees(float radians) { return radians * kRadToDeg; }
// An angle in degrees brought into -180 .. 180.
inline float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

} // namespace pt::test
