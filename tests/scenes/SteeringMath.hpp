#pragma once
// Small helpers shared by the scenario tests that steer the kitten: a vector as text for failure
// messages, and headings in degrees.
#include <string>

#include "engine/runtime/Math.hpp"
#include "game/player/KittenSteering.hpp"

namespace pt::test {

inline std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
inline float Degrees(float radians) { return radians * kRadToDeg; }

} // namespace pt::test
