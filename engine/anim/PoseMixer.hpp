#pragma once
// The playback core shared by the animator and the clip player: clip instances with a time, a
// weight that fades toward a target, a speed and a layer, bound to the model's part transforms.
//
// Blending, per animated part property ("channel"): the instances of one layer are averaged by
// weight; each layer then covers the result of the layers below it by its summed weight (capped
// at 1), so a layer-1 clip at full weight hides layer 0 on the parts it animates and leaves the
// other parts to layer 0. Below layer 0 lies the rest pose the parts had when first bound.
// Channels that no playing clip animates are not written at all.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Clip.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

class Object;
class Log;

struct ClipInstance {
    std::string name;
    const Clip* clip = nullptr;  // null: a clip content does not provide (plays, moves nothing)
    float time = 0;              // seconds into the current pass
    float weight = 0;
    float targetWeight = 0;
    float fadeRate = 0;          // weight per second toward targetWeight; 0 = jump
    float speed = 1;
    int layer = 0;
    bool playing = false;
    bool holdAtEnd = false;      // a one-shot stays on its last pose instead of stopping
    bool freshStart = false;     // events at time 0 fire on the first advance after a (re)start
    std::vector<int> channelOfTrack;  // per track of clip: index into the mixer's channels, -1 unbound
    bool sharedChannels = false;      // two tracks move the same part's same property

    float length() const { return clip ? clip->length : 0; }
    bool loops() const { return clip ? clip->loop : true; }
    // Time over length; a looping clip counts whole passes (1.5 = half-way through the second).
    float normalizedTime = 0;
};

class PoseMixer {
public:
    // Called with an event's operation name when playback passes it.
    using EventSink = std::function<void(const ClipInstance&, const ClipEvent&)>;

    // model: the object whose descendants the tracks name; owner names the component in messages.
    void Bind(Object& model, std::string owner);
    bool bound() const { return model_.IsSet(); }

    // The instance for name, made (and its tracks bound) on first use, or taken from those made
    // ahead.
    ClipInstance& Instance(std::string_view name, const Clip* clip, Log& log);
    // Makes an instance ahead (its tracks bound, its channels made), out of the list: the first
    // Instance() for it takes it in as it is, so a clip first played mid-play asks for no memory,
    // and says then what it found missing, as one made at that moment would.
    void MakeAhead(std::string_view name, const Clip* clip);
    ClipInstance* Find(std::string_view name);
    const ClipInstance* Find(std::string_view name) const;
    std::vector<ClipInstance>& instances() { return instances_; }
    const std::vector<ClipInstance>& instances() const { return instances_; }

    // Starts (or restarts) an instance at time 0.
    static void Restart(ClipInstance& c);
    // Moves time and weights on by dt seconds of game time times each instance's speed times
    // `speed`; fires events; stops one-shots at their end and instances that faded out.
    void Advance(float dt, float speed, const EventSink& events);
    // Writes the blended pose to the parts.
    void Apply();

private:
    struct Channel {
        ObjectHandle part;
        TrackProperty property;
        Vec3 restVec;
        Quat restRot;
        // Scratch for one Apply.
        Vec3 below;
        Quat belowRot;
        Vec3 sum;
        Quat sumRot;
        float weight;
        bool touched;
    };
    int ChannelFor(Object& part, TrackProperty p);
    void ApplyAlone(const ClipInstance& c);
    // Binds the instance's tracks; the parts it cannot find go in missing.
    void BindTracks(ClipInstance& in, std::vector<std::string>& missing);
    struct Ahead {
        ClipInstance instance;
        std::vector<std::string> missing;  // messages for the log, given when it is taken in
    };

    ObjectHandle model_;
    std::string owner_;
    std::vector<Channel> channels_;
    std::vector<ClipInstance> instances_;
    std::vector<Ahead> ahead_;
    std::vector<std::pair<size_t, const ClipEvent*>> due_;  // Advance's events, kept for its room
};

} // namespace pt
