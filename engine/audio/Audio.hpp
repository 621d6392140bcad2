#pragma once
// The scene's audio service (scene().audio()): sounds by name, rendered once from their recipes
// in <content>/sounds/<name>.json and kept for the world's life; a mixer; and the record of the
// last plays with their game time, which tests read.
//
// The sounds a scene's content names are rendered on a worker thread while the scene is built
// (Prefetch), so no frame renders one: a play waits for the worker only if it comes first. A
// sound no content named (a test's own) is rendered on its first play.
//
// Two backends: in a headless run there is no device and the mixer is stepped by the frame's
// real time at the end of each frame, so voices end as they would on a device; otherwise the
// mixer feeds SDL2's audio device (falling back to the headless way, with one log line, when no
// device opens). Both record every play.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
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

// An object's path held in place (no memory asked for), cut after kRoom characters.
class PathText {
public:
    static constexpr size_t kRoom = 119;
    void Assign(const Object& o);
    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }  // NOLINT: reads as the path it holds
    friend bool operator==(const PathText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const PathText& p) { return out << p.view(); }

private:
    char text_[kRoom];
    uint8_t size_ = 0;
};

// One play: a one-shot, or a source's clip starting (loop set when it loops).
struct PlayRecord {
    std::string_view sound;   // the sound's own name (a sound lives as long as the world)
    float volume = 1;
    ObjectHandle source;      // the object of the playing audio source; empty when none
    PathText sourcePath;      // that object's path at the time of the play
    double time = 0;          // game time of the play
    bool loop = false;
    AudioChannel channel = AudioChannel::Sound;
};

class Audio : public Service {
public:
    static constexpr int kSampleRate = 48000;

    // The plays kept: the last kPlaysKept, in fixed slots, so a long session's record stays the
    // same size and a play asks for no memory.
    static constexpr size_t kPlaysKept = 4096;

    explicit Audio(Scene& scene);
    ~Audio() override;

    // Starts rendering these sounds on a worker thread (at once, here, when no thread can be
    // had); the scene reader names the sounds of a scene's content while the scene is built.
    void Prefetch(const std::vector<std::string>& names);
    // The sound of that name, rendered on first use (or waited for, while a prefetch renders it);
    // nullptr (and one log line naming the file and the fault) when it is missing or broken.
    const Sound* FindSound(std::string_view name);

    // Plays a sound; source names the audio source's object in the record (may be null). Returns
    // 0 when the sound cannot be found (nothing is recorded then).
    VoiceId Play(const SoundRef& sound, float volume, const Component* source, bool loop = false,
                 AudioChannel channel = AudioChannel::Sound);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;

    // The plays kept, oldest first (a copy, for tests and tools).
    std::vector<PlayRecord> plays() const;
    void ClearPlays();
    // The plays of one sound among those kept, in order.
    std::vector<PlayRecord> PlaysOf(std::string_view sound) const;
    // Every play since the world began (or the last ClearPlays), the ones no longer kept included.
    uint64_t playCount() const { return playCount_; }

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
    // A sound by name: rendered, or broken with the reason (logged once, when first asked for).
    // While `pending`, a prefetch's worker is rendering it and only the worker touches it.
    struct Made {
        std::unique_ptr<Sound> sound;
        std::string error;
        bool reported = false;
        bool pending = false;
    };
    using Sounds = std::map<std::string, Made, std::less<>>;
    struct Fetch;
    static void Render(const std::filesystem::path& folder, const std::string& name, Made& made);
    // Waits for the prefetch's worker and takes what it rendered.
    void FinishFetch();

    Mixer mixer_{kSampleRate};
    std::unique_ptr<AudioOutput> output_;
    std::vector<float> scratch_;
    double mixedUntil_;  // headless: unscaled time mixed up to (from the service's birth, not the world's)
    std::vector<PlayRecord> plays_;  // a ring of kPlaysKept slots once full; playsNext_ is the oldest
    size_t playsNext_ = 0;
    uint64_t playCount_ = 0;
    Sounds sounds_;
    std::unique_ptr<Fetch> fetch_;
};

} // namespace pt
