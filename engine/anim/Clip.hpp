#pragma once
// An animation clip: keyframe tracks on a model's named parts and timed events. Clips are read
// from recipe files under content/clips/ by the ClipLibrary; players hold them by pointer (the
// library owns them for the scene's life).
//
// Sampling is linear between keys (rotations: a normalised lerp of the Euler keys turned to
// quaternions, along the shorter arc; keep keys under about 90 degrees apart) and
// holds the first and last key outside their range, so a track may start late or end early.
#include <string>
#include <vector>

#include "engine/runtime/Math.hpp"

namespace pt {

enum class TrackProperty { Position, Rotation, Scale };

struct ClipTrack {
    // Path of the animated part below the model object ("Body/Head"); "" or "." is the model itself.
    std::string part;
    TrackProperty property = TrackProperty::Position;
    std::vector<float> times;   // seconds, strictly increasing
    std::vector<Vec3> values;   // position and scale as they are
    std::vector<Quat> rotations;  // rotation tracks: the Euler keys, turned once at load

    Vec3 SampleVec(float t) const;
    Quat SampleRot(float t) const;
};

// An operation called by name when playback passes `time` (once per pass of the clip).
struct ClipEvent {
    float time = 0;
    std::string op;
};

struct Clip {
    std::string name;
    float length = 1;   // seconds; a looping clip wraps here, a one-shot ends here
    bool loop = false;
    // Keys are offsets from each part's rest pose (position added, rotation applied after the
    // rest rotation, scale multiplied), so one clip fits models whose parts sit differently.
    bool relative = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time
    std::string file;               // where it came from, for messages
};

} // namespace pt
