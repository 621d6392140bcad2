/*
 * Sums voices into one signal, scales it and copies it to each output channel through a soft
 * limiter. Start, Stop and SetVolume just edit the voice list; Mix does the fading, moves the
 * positions and drops finished voices, so a stopped voice counts as playing until a later Mix has
 * faded it out.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace pt {

float Mixer::SoftLimit(float x) {
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    // Slope 1 at the knee, so the curve bends without a corner; tanh keeps it below 1.
    // In floats tanh rounds to 1 for a loud enough sum; the ceiling keeps the promise.
    float y = std::min(kCeiling, kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)));
    // The curve works on the magnitude and the sign is put back: 1.0 gives 0.6 + 0.4 * tanh(1),
    // about 0.905, and -1.0 gives the negative of that.
    return x < 0 ? -y : y;
}

VoiceId Mixer::Start(const Sound& sound, float volume, bool loop, AudioChannel channel) {
    // Voices stand in starting order, so the first one-shot not yet stopping is the oldest. It
    // fades rather than vanishing, so the list can exceed kMaxVoices for a while; when just loops
    // are left, none gives way.
    if (voices_.size() >= static_cast<size_t>(kMaxVoices)) {
        for (Voice& v : voices_)
            if (!v.loop && !v.stopping) {
                v.stopping = true;
                break;
            }
    }
    VoiceId id = next_++;
    voices_.push_back({id, &sound, 0, std::max(0.0f, volume), 0.0f, loop, false, false, channel});
    return id;
}

void Mixer::Stop(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) v.stopping = true;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    for (Voice& v : voices_)
        if (v.id == id) v.volume = std::max(0.0f, volume);
}

bool Mixer::IsPlaying(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return true;
    return false;
}

void Mixer::SetChannelVolume(AudioChannel channel, float v) {
    // clamp would let a NaN through, so a value that is not finite becomes full volume.
    channels_[static_cast<size_t>(channel)] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void Mixer::Mix(float* out, int frames, int channels) {
    if (frames <= 0) return;
    const size_t n = static_cast<size_t>(frames);
    if (paused_) {
        std::fill(out, out + n * static_cast<size_t>(std::max(channels, 1)), 0.0f);
        return;
    }
    scratch_.assign(n, 0.0f);
    // The gain change per sample: at 48000 Hz the fade lasts 192 samples, so each step is 1/192.
    const float step = 1.0f / std::max(1.0f, kFadeSeconds * static_cast<float>(rate_));
    const size_t fadeLen = static_cast<size_t>(kFadeSeconds * static_cast<float>(rate_)) + 1;
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.sound->samples;
        const float level = v.volume * channels_[static_cast<size_t>(v.channel)];
        for (size_t i = 0; i < n && !v.done; ++i) {
            if (v.pos >= s.size()) {
                // An empty looping sound must end here too, or the read below would run past its
                // samples.
                if (!v.loop || s.empty()) {
                    v.done = true;
                    break;
                }
                v.pos = 0;
            }
            if (v.stopping) {
                // Falls from the present gain, so a voice stopped halfway through its fade-in is
                // gone in half the time.
                v.gain -= step;
                if (v.gain <= 0) {
                    v.done = true;
                    break;
                }
            } else if (v.gain < 1) {
                v.gain = std::min(1.0f, v.gain + step);
            }
            float g = v.gain;
            // A one-shot cut short by its own end still lands on zero.
            if (!v.loop) g *= std::min(1.0f, static_cast<float>(s.size() - v.pos) / static_cast<float>(fadeLen));
            scratch_[i] += s[v.pos] * level * g;
            ++v.pos;
        }
    }
    // A one-shot whose last sample fell on the end of this buffer is dropped now, not one Mix
    // later.
    for (Voice& v : voices_)
        if (!v.loop && v.pos >= v.sound->samples.size()) v.done = true;
    // Keeps the order of the remaining voices, which Start relies on to find the oldest.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
    for (size_t i = 0; i < n; ++i) {
        float y = SoftLimit(scratch_[i] * master_);
        for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = y;
    }
}

} // namespace pt
