/*
 * Plays a component's sounds through the scene's audio service. The clip's voice is remembered in
 * voice_, so that Play, Stop and the enable, disable and remove hooks can end it, while one-shots
 * are started and let go.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("music", &AudioSource::music);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
    t.Op("PlayOneShot", &AudioSource::PlayOneShotOp);
}

void AudioSource::PlayOneShot(const SoundRef& sound, float volumeScale) {
    if (!sound) return;
    // The returned voice is dropped, so Stop cannot cut a one-shot. It plays on the Sound channel
    // even when music is set.
    scene().audio().Play(sound, volume * volumeScale, this, false);
}

void AudioSource::Play() {
    // Comes before the clip check, so calling Play after the clip was emptied still silences the
    // old one.
    Stop();
    if (!clip) return;
    voice_ = scene().audio().Play(clip, volume, this, loop, music ? AudioChannel::Music : AudioChannel::Sound);
}

void AudioSource::Stop() {
    if (voice_) scene().audio().Stop(voice_);
    voice_ = 0;
}

// voice_ keeps its id after a clip ends by itself, so the mixer is asked as well.
bool AudioSource::isPlaying() const { return voice_ && scene().audio().IsPlaying(voice_); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
// Stopping again after OnDisable is harmless, as voice_ is 0 by then.
void AudioSource::OnRemove() { Stop(); }

void RegisterAudioComponents(ComponentRegistry& registry) { Register<AudioSource>(registry, "AudioSource"); }

} // namespace pt
