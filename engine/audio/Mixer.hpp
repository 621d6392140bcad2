#pragma once
// Mixes many voices (one-shots and loops) into a float buffer. Every voice starts and stops with
// a short fade so no sample jumps (no clicks), and the sum passes a soft limiter that keeps any
// number of loud voices inside [-1, 1] (no clipping) while quiet mixes pass nearly untouched.
//
// The mixer is not locked: the SDL output locks the device around calls from the main thread.
#include <cstdint>
#include <vector>

#include "engine/audio/Sound.hpp"

namespace pt {

using VoiceId = uint64_t;

// What a voice is, for the player's two volume settings: the music, or every other sound.
enum class AudioChannel : unsigned char { Sound = 0, Music = 1 };

class Mixer {
public:
    static constexpr float kFadeSeconds = 0.004f;  // start and stop ramps
    static constexpr int kMaxVoices = 64;          // the oldest one-shot gives way beyond this

    // Room for every voice there can be at once (and those fading out as the oldest give way),
    // so starting one asks for no memory.
    explicit Mixer(int sampleRate = 48000) : rate_(sampleRate) { voices_.reserve(2 * kMaxVoices); }
    int sampleRate() const { return rate_; }

    // The sound must outlive its voice (the Audio service keeps sounds for the world's life).
    VoiceId Start(const Sound& sound, float volume, bool loop, AudioChannel channel = AudioChannel::Sound);
    // Fades the voice out; an unknown or finished voice is ignored.
    void Stop(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    bool IsPlaying(VoiceId id) const;
    size_t voiceCount() const { return voices_.size(); }
    void SetMasterVolume(float v) { master_ = v; }
    // Scales every voice of a channel, 0..1 (the player's music and sound volumes).
    void SetChannelVolume(AudioChannel channel, float v);
    float channelVolume(AudioChannel channel) const { return channels_[static_cast<size_t>(channel)]; }
    // While paused Mix gives silence and every voice stays where it was, to go on when resumed.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Mixes frames samples into out (mono: out[i]; stereo: out[2i], out[2i+1] alike), replacing
    // what was there.
    void Mix(float* out, int frames, int channels = 1);

    // The limiter's curve: linear up to kKnee, then easing toward 1 and never reaching it.
    static float SoftLimit(float x);
    static constexpr float kKnee = 0.6f;
    static constexpr float kCeiling = 0.9999f;

private:
    struct Voice {
        VoiceId id;
        const Sound* sound;
        size_t pos;
        float volume;
        float gain;       // ramps 0 -> 1 at start, -> 0 when stopping
        bool loop;
        bool stopping;
        bool done;
        AudioChannel channel;
    };
    int rate_;
    float master_ = 1;
    float channels_[2] = {1, 1};
    bool paused_ = false;
    VoiceId next_ = 1;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
};

} // namespace pt
