/*
 * Turns requests to play, fade or stop a clip into changes of weight, layer and time on the
 * mixer's instances, then moves and poses them in the late update. Play and CrossFade by name go
 * through ClipId to an index into the mixer's instance list, and the by-id calls work on that
 * entry. A fade is only set up here, as a target and a rate: PoseMixer::Advance carries it out,
 * and Apply writes the result to the model's parts.
 */
#include "engine/anim/ClipPlayer.hpp"

#include <algorithm>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void ClipPlayer::Describe(TypeBuilder<ClipPlayer>& t) {
    t.Field("clips", &ClipPlayer::clips);
    t.Field("clip", &ClipPlayer::clip);
    t.Field("eventTarget", &ClipPlayer::eventTarget);
    t.Op("Play", &ClipPlayer::PlayOp);
    // CrossFadeOp takes only a name, so a fade asked for through this operation lasts
    // kDefaultFade, 0.3 seconds.
    t.Op("CrossFade", &ClipPlayer::CrossFadeOp);
    t.Op("Stop", &ClipPlayer::StopOp);
}

void ClipPlayer::OnCreate() {
    // The listed clips' playback is made with the scene, for a hidden model too, and taken up
    // when the player starts: a model shown mid-play starts without asking for memory. Its parts
    // are there once the whole scene is made, at the next frame.
    if (!mixer_.bound()) mixer_.Bind(object(), "ClipPlayer on '" + object().Path() + "'");
    // The lambda captures nothing, as MakeAheadFn is a plain function pointer, so it finds the
    // player and the library again from the component it is given.
    scene().GetService<ClipLibrary>().MakeAheadSoon(*this, [](Component& c) {
        auto& self = static_cast<ClipPlayer&>(c);
        ClipLibrary& library = self.scene().GetService<ClipLibrary>();
        for (const ClipRef& listed : self.clips)
            if (listed) self.mixer_.MakeAhead(listed.name, library.FindClip(listed.name));
        if (self.clip) self.mixer_.MakeAhead(self.clip.name, library.FindClip(self.clip.name));
    });
}

void ClipPlayer::Bind() {
    if (bound_) return;
    // Set before the loop below, because ClipId calls Bind again and would otherwise recurse
    // without end.
    bound_ = true;
    if (!mixer_.bound()) mixer_.Bind(object(), "ClipPlayer on '" + object().Path() + "'");
    // Listed clips are bound now, so a missing part is reported when the model starts.
    for (const ClipRef& c : clips)
        if (c) ClipId(c.name);
}

// The id is the instance's position in the mixer's list, which stays right when the list grows and
// its entries move in memory; a kept pointer would not.
int ClipPlayer::ClipId(std::string_view clipName) {
    Bind();
    if (const ClipInstance* found = mixer_.Find(clipName)) return static_cast<int>(found - mixer_.instances().data());
    const Clip* data = scene().GetService<ClipLibrary>().FindClip(clipName);
    // An unknown name still gets an instance, with a null clip, so the caller holds a usable id
    // and the next call finds it without asking the library.
    if (!data) {
        std::string msg = "ClipPlayer on '" + object().Path() + "': no clip '" + std::string(clipName) + "' in clips/";
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            log().Error(msg);
        }
    }
    const ClipInstance& made = mixer_.Instance(clipName, data, log());
    return static_cast<int>(&made - mixer_.instances().data());
}

void ClipPlayer::OnStart() {
    Bind();
    if (clip) Play(clip.name);
}

void ClipPlayer::Play(int id) {
    ClipInstance& in = At(id);
    for (ClipInstance& other : mixer_.instances())
        if (&other != &in && other.layer == in.layer) {
            other.playing = false;
            other.weight = other.targetWeight = 0;
        }
    // A clip that is still fading out counts as playing, so it keeps its time and only jumps back
    // to full weight.
    if (!in.playing) PoseMixer::Restart(in);
    in.weight = in.targetWeight = 1;
    in.fadeRate = 0;
}

void ClipPlayer::CrossFade(int id, float fade) {
    ClipInstance& in = At(id);
    // A fade of 0.2 seconds gives a rate of 5 per second; a fade of zero or less gives rate 0, and
    // the switch is made at once.
    float rate = fade > 0 ? 1.0f / fade : 0.0f;
    for (ClipInstance& other : mixer_.instances())
        if (&other != &in && other.layer == in.layer && other.playing) {
            other.targetWeight = 0;
            other.fadeRate = rate;
            if (rate == 0) other.playing = false, other.weight = 0;
        }
    if (!in.playing) {
        PoseMixer::Restart(in);
        // Only a stopped clip fades in from 0; one caught fading out at 0.4 climbs from 0.4 and
        // keeps its time.
        in.weight = 0;
    }
    in.targetWeight = 1;
    in.fadeRate = rate;
    if (rate == 0) in.weight = 1;
}

void ClipPlayer::Stop(std::string_view clipName) {
    if (ClipInstance* in = mixer_.Find(clipName)) {
        in->playing = false;
        in->weight = in->targetWeight = 0;
    }
}

// The parts stay in the pose last written, since Apply writes nothing to a channel that no playing
// clip drives.
void ClipPlayer::Stop() {
    for (ClipInstance& in : mixer_.instances()) {
        in.playing = false;
        in.weight = in.targetWeight = 0;
    }
}

// Clips already on the new layer are not stopped: two playing clips that meet on one layer are
// averaged by weight.
void ClipPlayer::SetLayer(int id, int layer) { At(id).layer = layer; }
void ClipPlayer::SetSpeed(int id, float speed) { At(id).speed = speed; }

bool ClipPlayer::IsPlaying(std::string_view clipName) const {
    const ClipInstance* in = mixer_.Find(clipName);
    return in && in->playing;
}
int ClipPlayer::layer(std::string_view clipName) const {
    const ClipInstance* in = mixer_.Find(clipName);
    return in ? in->layer : 0;
}
float ClipPlayer::speed(std::string_view clipName) const {
    const ClipInstance* in = mixer_.Find(clipName);
    return in ? in->speed : 1.0f;
}
float ClipPlayer::weight(std::string_view clipName) const {
    const ClipInstance* in = mixer_.Find(clipName);
    return in && in->playing ? in->weight : 0.0f;
}
float ClipPlayer::time(std::string_view clipName) const {
    const ClipInstance* in = mixer_.Find(clipName);
    return in ? in->time : 0.0f;
}

void ClipPlayer::FireEvent(const ClipInstance& c, const ClipEvent& e) {
    if (eventTarget.IsSet() && !eventTarget) return;  // the target was removed
    Object* target = eventTarget ? eventTarget.Get() : &object();
    if (target->Call(e.op) == 0) {
        std::string msg = "ClipPlayer on '" + object().Path() + "': clip '" + c.name + "': no component on '" +
                          target->Path() + "' has the event operation '" + e.op + "'";
        // Each distinct message is logged once, so a looping clip does not repeat it on every
        // pass.
        if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
            reported_.push_back(msg);
            log().Error(msg);
        }
    }
}

void ClipPlayer::OnLateUpdate() {
    float dt = deltaTime();
    if (dt <= 0) return;
    // Advance runs first, so a clip started by one of its events is already posed, at time 0, by
    // the Apply of the same frame.
    mixer_.Advance(dt, 1.0f, [this](const ClipInstance& c, const ClipEvent& e) { FireEvent(c, e); });
    mixer_.Apply();
}

} // namespace pt
