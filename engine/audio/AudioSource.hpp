#pragma once
// An audio source on an object: plays one-shots at a volume, and its own clip, which starts when
// the source is switched on (enabled on a shown object) with playOnAwake set, and stops when it
// is switched off or removed. With loop set the clip plays round until then: the menu music.
//
// One-shots ring out to their end even if the source is switched off or removed meanwhile (a
// creature's last cry outlives it); the source's volume scales its one-shots and its clip.
#include <string>

#include "engine/audio/Mixer.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class AudioSource : public Component {
public:
    // ---- content fields
    SoundRef clip;           // the source's own sound
    float volume = 1;        // 0..1, scales the clip and every one-shot
    bool loop = false;       // the clip plays round while the source is on
    bool playOnAwake = true; // the clip starts whenever the source is switched on
    bool music = false;      // its clip is music: the player's music volume scales it, not the sound volume

    static void Describe(TypeBuilder<AudioSource>& t);

    // ---- operations
    // Plays sound once at volume (times the source's volume). An empty sound does nothing.
    void PlayOneShot(const SoundRef& sound, float volumeScale = 1);
    // Starts the clip from its beginning (stopping it first if it plays).
    void Play();
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRemove() override;

private:
    void PlayOneShotOp(std::string sound, float volumeScale) { PlayOneShot(SoundRef(std::move(sound)), volumeScale); }
    VoiceId voice_ = 0;
};

// Registers AudioSource.
void RegisterAudioComponents(ComponentRegistry& registry);

} // namespace pt
