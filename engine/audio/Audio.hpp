#pragma once
// The scene's audio service (scene().audio()): sounds by name, rendered once from their recipes
// in <content>/sounds/<name>.json and kept for the world's life; a mixer; and the list of every
// play with its game time, which tests read.
//
// Two backends: in a headless run there is no device and the mixer is stepped by the frame's
// real time at the end of each frame, so voices end as they would on a device; otherwise the
// mixer feeds SDL2's audio device (falling back to the headless way, with one log line, when no
// device opens). Both record every play in plays().
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

class AudioOutput;
class Component;

// One play: a one-shot, or a source's clip starting (loop set when it loops).
struct PlayRecord {
    std::string sound;
    float volume = 1;
    ObjectHandle source;      // the object of the playing audio source; empty when none
    std::string sourcePath;   // that object's path at the time of the play
    double time = 0;          // game time of the play
    bool loop = false;
    AudioChannel channel = AudioChannel::Sound;
};

class Audio : public Service {
public:
    static constexpr int kSampleRate = 48000;

    explicit Audio(Scene& scene);
    ~Audio() override;

    // The sound of that name, rendered on first use; nullptr (and one log line naming the file and
    // the fault) when it is missing or broken.
    const Sound* FindSound(std::string_view name);

    // Plays a sound; source names the audio source's object in the record (may be null). Returns
    // 0 when the sound cannot be found (nothing is recorded then).
    VoiceId Play(const SoundRef& sound, float volume, const Component* source, bool loop = false,
                 AudioChannel channel = AudioChannel::Sound);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    // The plays of one sound, in order.
    std::vector<PlayRecord> PlaysOf(std::string_view sound) const;

    // ---- the player's volumes and the pause of all sound
    // The music and sound volumes (0..1) live in the store as whole percents under these keys; a
    // key never written means full volume. They are read when the service starts, so they hold
    // from a run's first sound on.
    static constexpr std::string_view kMusicVolumeKey = "MusicVolume";
    static constexpr std::string_view kSoundVolumeKey = "SoundVolume";
    // Applies a channel's volume at once and saves it.
    void SetChannelVolume(AudioChannel channel, float volume);
    float channelVolume(AudioChannel channel) const { return mixer_.channelVolume(channel); }
    // Writes both volumes to the store again (after the store was wiped).
    void SaveVolumes();
    // Every voice holds still where it is, music included, until resumed (the window lost its
    // focus, the app went to the background).
    void SetPaused(bool paused);
    bool paused() const { return mixer_.paused(); }

    bool hasDevice() const { return output_ != nullptr; }
    Mixer& mixer() { return mixer_; }

    void OnFrameEnd() override;

private:
    struct Guard;
    Mixer mixer_{kSampleRate};
    std::unique_ptr<AudioOutput> output_;
    std::vector<float> scratch_;
    double mixedUntil_;  // headless: unscaled time mixed up to (from the service's birth, not the world's)
    std::vector<PlayRecord> plays_;
    std::map<std::string, std::unique_ptr<Sound>, std::less<>> sounds_;
    std::map<std::string, std::string, std::less<>> broken_;  // name -> message already logged
};

} // namespace pt
