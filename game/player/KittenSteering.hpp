#pragma once
// How a player steers the kitten toward a point, one frame at a time, with the controls alone:
// "Mouse X" turns the follow camera (whose yaw becomes the kitten's heading while the stick is off
// centre) and "Vertical" walks ahead once the view points within a few degrees of the target.
// The scenario tests drive the kitten with it; an autopilot can drive it the same way.
#include <algorithm>
#include <cmath>

#include "engine/runtime/Math.hpp"

namespace pt {

// An angle in degrees brought into -180 .. 180.
inline float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// The signed turn, in degrees about +Y, from the flat heading `forward` to the flat direction `to`.
inline float TurnDegrees(Vec3 forward, Vec3 to) {
    return WrapDegrees((std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)) * kRadToDeg);
}

struct SteerStep {
    float lookX = 0;  // "Mouse X" for this frame
    float ahead = 0;  // "Vertical" for this frame
    float turn = 0;   // degrees still to turn the view
};

struct KittenSteering {
    // The camera turns 250 degrees a unit times 0.02 s a frame: one unit of "Mouse X" is 5 degrees.
    static constexpr float kDegreesPerLookUnit = 5;
    // Walking starts once the view is this close to the target: wider and the kitten curves
    // round the target, narrower and it stands turning.
    static constexpr float kWalkWithin = 20;

    // One frame toward target, from the kitten at `from` with the camera looking along `view`.
    static SteerStep Toward(Vec3 from, Vec3 view, Vec3 target) {
        SteerStep s;
        s.turn = TurnDegrees(view, target - from);
        s.lookX = std::clamp(s.turn / kDegreesPerLookUnit, -1.0f, 1.0f);
        s.ahead = std::abs(s.turn) < kWalkWithin ? 1.0f : 0.0f;
        return s;
    }
};

} // namespace pt
