/*
 * Blends the playing clips of one model into a single pose and writes it to the parts' local
 * transforms. Binding a clip turns its tracks into indexes of channels, one per part and property,
 * which the clips share together with the remembered rest pose. In a frame, Advance moves times
 * and weights and fires events; Apply then samples the clips, averages those on the same layer by
 * weight and lays the layers over each other from the lowest up. Bind has to come before clips are
 * bound, since part look-ups start at the model it stores.
 */
#include "engine/anim/PoseMixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"

namespace pt {

void PoseMixer::Bind(Object& model, std::string owner) {
    model_ = model.handle();
    owner_ = std::move(owner);
}

// The rest pose is taken when the channel is made and not again, so a clip bound later to the same
// part and property still gets the original rest, even if another clip has moved the part since.
int PoseMixer::ChannelFor(Object& part, TrackProperty p) {
    ObjectHandle h = part.handle();
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].part == h && channels_[i].property == p) return static_cast<int>(i);
    Channel c{};
    c.part = h;
    c.property = p;
    const Transform& t = part.transform;
    c.restVec = p == TrackProperty::Position ? t.localPosition : t.localScale;
    c.restRot = t.localRotation;
    channels_.push_back(c);
    return static_cast<int>(channels_.size() - 1);
}

// The pointer holds only until the list next grows.
ClipInstance* PoseMixer::Find(std::string_view name) {
    for (auto& c : instances_)
        if (c.name == name) return &c;
    return nullptr;
}
const ClipInstance* PoseMixer::Find(std::string_view name) const {
    for (auto& c : instances_)
        if (c.name == name) return &c;
    return nullptr;
}

void PoseMixer::BindTracks(ClipInstance& in, std::vector<std::string>& missing) {
    const Clip* clip = in.clip;
    if (!clip) return;
    Object* model = model_.Get();
    // -1 marks a track without a part. Apply skips it, so the clip's other tracks still play.
    in.channelOfTrack.assign(clip->tracks.size(), -1);
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        const ClipTrack& tr = clip->tracks[i];
        Object* part = model ? model->Find(tr.part) : nullptr;
        if (!part) {
            if (model)
                missing.push_back(owner_ + ": clip '" + clip->name + "' (" + clip->file + "): no part '" + tr.part + "' under '" +
                                  model->Path() + "'");
            continue;
        }
        in.channelOfTrack[i] = ChannelFor(*part, tr.property);
        // Notes whether two tracks of this clip drive one channel; those need averaging, which
        // rules out Apply's short path. Track i has a real channel by now, so the -1 of an unbound
        // track cannot match.
        for (size_t k = 0; k < i; ++k) in.sharedChannels |= in.channelOfTrack[k] == in.channelOfTrack[i];
    }
}

ClipInstance& PoseMixer::Instance(std::string_view name, const Clip* clip, Log& log) {
    if (ClipInstance* found = Find(name)) return *found;
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        // Name and clip must both match: an entry made ahead with a different clip pointer is
        // passed over, and the tracks are bound afresh below.
        if (it->instance.name != name || it->instance.clip != clip) continue;
        // Missing parts were found ahead of time but are logged only now, so a clip that is never
        // taken up logs nothing.
        for (const std::string& m : it->missing) log.Error(m);
        instances_.push_back(std::move(it->instance));
        ahead_.erase(it);
        return instances_.back();
    }
    ClipInstance in;
    in.name = std::string(name);
    in.clip = clip;
    std::vector<std::string> missing;
    BindTracks(in, missing);
    for (const std::string& m : missing) log.Error(m);
    instances_.push_back(std::move(in));
    return instances_.back();
}

void PoseMixer::MakeAhead(std::string_view name, const Clip* clip) {
    if (Find(name)) return;
    for (const Ahead& a : ahead_)
        if (a.instance.name == name) return;
    Ahead& a = ahead_.emplace_back();
    a.instance.name = std::string(name);
    a.instance.clip = clip;
    BindTracks(a.instance, a.missing);
    // Room in the list for every instance made ahead, so taking one in never moves the others.
    instances_.reserve(instances_.size() + ahead_.size());
    // A frame with up to eight events then needs no allocation in Advance.
    due_.reserve(8);
}

// The weight is left to the caller. freshStart lets the first Advance include an event at time 0,
// which the open lower bound in FireRange would skip.
void PoseMixer::Restart(ClipInstance& c) {
    c.playing = true;
    c.time = 0;
    c.normalizedTime = 0;
    c.freshStart = true;
}

namespace {

// Collects the events in (lo, hi], or [lo, hi] when the pass starts at lo.
void FireRange(size_t index, const ClipInstance& c, float lo, float hi, bool fromStart,
               std::vector<std::pair<size_t, const ClipEvent*>>& due) {
    // The open lower end keeps an event on a frame boundary from firing twice: one at 0.5 fires in
    // the step from 0.4 to 0.5, but not in the step from 0.5 to 0.6.
    for (const ClipEvent& e : c.clip->events) {
        bool after = fromStart ? e.time >= lo : e.time > lo;
        if (after && e.time <= hi) due.emplace_back(index, &e);
    }
}

}  // namespace

void PoseMixer::Advance(float dt, float speed, const EventSink& events) {
    // Events run after every instance has moved on: their operations may play other clips and
    // so change the list.
    std::vector<std::pair<size_t, const ClipEvent*>>& due = due_;
    // The entries hold an index, not a pointer to the instance, because an event's operation may
    // add an instance and so move the list while the events are being run.
    due.clear();
    for (size_t i = 0; i < instances_.size(); ++i) {
        ClipInstance* c = &instances_[i];
        if (!c->playing) continue;
        if (c->fadeRate > 0) {
            // With a rate of 5 and a dt of 0.1 the weight moves by 0.5, and min or max stops it at
            // the target.
            float step = c->fadeRate * dt;
            c->weight = c->weight < c->targetWeight ? std::min(c->targetWeight, c->weight + step)
                                                    : std::max(c->targetWeight, c->weight - step);
        } else {
            c->weight = c->targetWeight;
        }
        if (c->targetWeight <= 0 && c->weight <= 0) {
            c->playing = false;
            continue;
        }
        if (!c->clip) continue;  // a clip content does not have: nothing to move, nothing to fire
        const float length = c->clip->length;
        const bool fire = c->targetWeight > 0 && events;  // a clip fading out fires nothing
        float prev = c->time;
        bool fromStart = c->freshStart;
        c->freshStart = false;
        float now = prev + dt * speed * c->speed;
        // A clip without length would divide by zero or wrap for ever below. Here its events at
        // time 0 fire on the first step only, and normalizedTime reads 1.
        if (length <= 0) {
            if (fire) FireRange(i, *c, 0, 0, fromStart, due);
            c->time = 0;
            c->normalizedTime = 1;
            if (!c->clip->loop && !c->holdAtEnd) c->playing = false, c->weight = 0;
            continue;
        }
        if (c->clip->loop) {
            // The whole part of normalizedTime counts the finished passes. With length 1, a first
            // pass stepping from 0.9 to 1.2 fires (0.9, 1], wraps to 0.2, fires [0, 0.2] and
            // leaves normalizedTime at 1.2.
            float passes = std::floor(c->normalizedTime);
            // Each pass fires its events once; a frame longer than the clip still fires one pass
            // per wrap, in order.
            while (now >= length) {
                if (fire) FireRange(i, *c, prev, length, fromStart, due);
                    now -= length;
                prev = 0;
                fromStart = true;
                passes += 1;
            }
            if (fire && now >= prev) FireRange(i, *c, prev, now, fromStart, due);
            c->time = now;
            c->normalizedTime = passes + now / length;
        } else {
            // A clip held at its end has prev equal to end on later steps, so the range is empty
            // and its last event does not repeat.
            float end = std::min(now, length);
            if (fire) FireRange(i, *c, prev, end, fromStart, due);
            c->time = end;
            c->normalizedTime = end / length;
            // The events are already collected, so one at the very end still fires. Weight 0 keeps
            // the clip out of the Apply that follows, and the layers below show.
            if (now >= length && !c->holdAtEnd) {
                c->playing = false;
                c->weight = c->targetWeight = 0;
            }
        }
    }
    // An event's operation may advance another mixer, never this one: the list stays as it is.
    for (auto& [index, e] : due) events(instances_[index], *e);
}

void PoseMixer::Apply() {
    // One clip alone at full weight (a character standing, or well into a gait) covers only the
    // channels it animates: its samples are written straight, as the blend below would write them.
    const ClipInstance* alone = nullptr;
    int live = 0;
    for (const ClipInstance& c : instances_)
        if (c.playing && c.weight > 0 && c.clip && ++live == 1) alone = &c;
    // The weight must be exactly 1, as anything less has to be blended with the rest pose.
    if (live == 1 && alone->weight == 1 && !alone->sharedChannels) {
        ApplyAlone(*alone);
        return;
    }
    // Each channel starts from its rest pose, so a lowest layer at weight 0.25 moves a quarter of
    // the way from rest to its sample.
    for (Channel& ch : channels_) {
        ch.below = ch.restVec;
        ch.belowRot = ch.restRot;
        ch.touched = false;
    }
    // The layers in use, lowest first.
    int layers[16];
    int layerCount = 0;
    for (const ClipInstance& c : instances_) {
        if (!c.playing || c.weight <= 0 || !c.clip) continue;
        // At most 16 different layers enter the pose; instances on a layer met after that are left
        // out.
        if (std::find(layers, layers + layerCount, c.layer) == layers + layerCount && layerCount < 16)
            layers[layerCount++] = c.layer;
    }
    std::sort(layers, layers + layerCount);
    for (int li = 0; li < layerCount; ++li) {
        for (Channel& ch : channels_) {
            ch.sum = Vec3::Zero();
            // All zeros rather than the identity, which would add a rotation of its own to the
            // average.
            ch.sumRot = Quat(0, 0, 0, 0);
            ch.weight = 0;
        }
        for (const ClipInstance& c : instances_) {
            if (!c.playing || c.weight <= 0 || !c.clip || c.layer != layers[li]) continue;
            for (size_t t = 0; t < c.clip->tracks.size(); ++t) {
                int idx = c.channelOfTrack[t];
                if (idx < 0) continue;
                Channel& ch = channels_[static_cast<size_t>(idx)];
                const ClipTrack& tr = c.clip->tracks[t];
                const bool rel = c.clip->relative;
                if (tr.property == TrackProperty::Rotation) {
                    Quat q = rel ? ch.restRot * tr.SampleRot(c.time) : tr.SampleRot(c.time);
                    // Keep every contribution in one hemisphere, so the sum does not cancel.
                    float dot = q.w * ch.sumRot.w + q.x * ch.sumRot.x + q.y * ch.sumRot.y + q.z * ch.sumRot.z;
                    // q and -q are the same rotation, so a negated weight changes only the side it
                    // is added on. The first contribution meets a zero sum, gives a dot of 0 and
                    // keeps its sign.
                    float w = dot < 0 ? -c.weight : c.weight;
                    ch.sumRot = Quat(ch.sumRot.w + q.w * w, ch.sumRot.x + q.x * w, ch.sumRot.y + q.y * w, ch.sumRot.z + q.z * w);
                } else {
                    Vec3 v = tr.SampleVec(c.time);
                    if (rel)
                        v = tr.property == TrackProperty::Position ? ch.restVec + v
                                                                   : Vec3{ch.restVec.x * v.x, ch.restVec.y * v.y, ch.restVec.z * v.z};
                    ch.sum += v * c.weight;
                }
                ch.weight += c.weight;
            }
        }
        for (Channel& ch : channels_) {
            // A channel this layer does not drive keeps what the lower layers gave it, and the
            // division below never meets a zero weight.
            if (ch.weight <= 0) continue;
            // Weights of a cross-fade sum to 1 only up to rounding; that counts as covering.
            float cover = ch.weight > 0.9999f ? 1.0f : ch.weight;
            // A fully covering layer (the usual case) replaces what lies below without a blend.
            if (ch.property == TrackProperty::Rotation) {
                // Normalizing also takes the weight out of the sum, so no division is needed as it
                // is for vectors.
                Quat q = ch.sumRot.Normalized();
                ch.belowRot = cover >= 1 ? q : Slerp(ch.belowRot, q, cover);
            } else {
                // The layer's own average comes first, then its cover over what lies below: one
                // clip at weight 0.5 with y 0.4 sums to 0.2, divides back to 0.4, and over a y of
                // 0 ends at 0.2.
                Vec3 v = ch.sum / ch.weight;
                ch.below = cover >= 1 ? v : Lerp(ch.below, v, cover);
            }
            ch.touched = true;
        }
    }
    for (Channel& ch : channels_) {
        // An untouched channel is not put back to rest; the part keeps the value it has.
        if (!ch.touched) continue;
        Object* part = ch.part.Get();
        if (!part) continue;
        switch (ch.property) {
            case TrackProperty::Position: part->transform.localPosition = ch.below; break;
            case TrackProperty::Rotation: part->transform.localRotation = ch.belowRot; break;
            case TrackProperty::Scale: part->transform.localScale = ch.below; break;
        }
    }
}

// Needs a clip at weight 1 whose bound tracks each have their own channel, as Apply checks: each
// track is written directly, so a second one on the same channel would overwrite the first.
void PoseMixer::ApplyAlone(const ClipInstance& c) {
    const bool rel = c.clip->relative;
    for (size_t t = 0; t < c.clip->tracks.size(); ++t) {
        const int idx = c.channelOfTrack[t];
        if (idx < 0) continue;
        const Channel& ch = channels_[static_cast<size_t>(idx)];
        Object* part = ch.part.Get();
        if (!part) continue;
        const ClipTrack& tr = c.clip->tracks[t];
        // The blend's arithmetic with the one weight, so the pose is the same to the last bit.
        const float w = c.weight;
        if (tr.property == TrackProperty::Rotation) {
            const Quat q = rel ? ch.restRot * tr.SampleRot(c.time) : tr.SampleRot(c.time);
            // Adding to 0 mirrors the blend's sum that starts at zero: it turns -0 into +0, so
            // dropping it could change the bits.
            part->transform.localRotation = Quat(0 + q.w * w, 0 + q.x * w, 0 + q.y * w, 0 + q.z * w).Normalized();
            continue;
        }
        Vec3 v = tr.SampleVec(c.time);
        if (rel)
            v = tr.property == TrackProperty::Position ? ch.restVec + v : Vec3{ch.restVec.x * v.x, ch.restVec.y * v.y, ch.restVec.z * v.z};
        Vec3 sum = Vec3::Zero();
        sum += v * w;
        if (tr.property == TrackProperty::Position) part->transform.localPosition = sum / w;
        else part->transform.localScale = sum / w;
    }
}

} // namespace pt
