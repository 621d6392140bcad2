#pragma once
// The steering core of a driver that plays the kitten through the input service: the follow
// camera turns by "Mouse X" (one unit turns the view 5 degrees a frame), and while the stick is
// off centre the camera's yaw is the kitten's heading. Plain maths, no scene: a player's driver
// in the game and the scenario tests' drivers share it.
#include <algorithm>
#include <cmath>

#include "engine/runtime/Math.hpp"

namespace pt::steering {

// One unit of "Mouse X" turns the view this many degrees (250 degrees a unit times 0.02 a frame).
inline constexpr float kDegreesPerLookUnit = 5.0f;
// The stick is pushed ahead only while the view is this close to the target's bearing, so the
// kitten does not run a wide arc past it.
inline constexpr float kWalkWithin = 25.0f;

// An angle in degrees brought into -180 .. 180.
inline float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
// The bearing of a direction on the ground, in degrees (positive yaw turns +Z toward +X).
inline float Bearing(Vec3 v) { return std::atan2(v.x, v.z) * kRadToDeg; }
// The turn from `view` to the direction `to`, in degrees.
inline float TurnTo(Vec3 view, Vec3 to) { return WrapDegrees(Bearing(to) - Bearing(view)); }
// The "Mouse X" that turns the view by `turn` degrees, at most one unit a frame. A driver that
// sets the axis during a frame's updates is answered a frame late: the view first takes up the
// `pending` value it was given the frame before (a driver that steps the world between its
// choices has none). Where that share carries the view past about face, the turn is made the way
// it leads, or a turn near 180 degrees swings from one way to the other each frame and never
// starts.
inline float LookFor(float turn, float pending = 0) {
    const float left = WrapDegrees(turn - pending * kDegreesPerLookUnit);
    const bool pastAboutFace = std::abs(turn) > 90 && (left > 0) != (turn > 0);
    return std::clamp((pastAboutFace ? left : turn) / kDegreesPerLookUnit, -1.0f, 1.0f);
}

// The "Vertical" for a remaining turn: ahead once facing, a touch (enough to keep the kitten
// turning with the camera) otherwise.
inline float StickFor(float turn) { return std::abs(turn) < kWalkWithin ? 1.0f : 0.01f; }
// Distance on the ground.
inline float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace pt::steering
