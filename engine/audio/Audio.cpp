#include "engine/audio/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/SoundSynth.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/store/IntStore.hpp"

namespace pt {

Audio& Scene::audio() { return GetService<Audio>(); }

// Holds the device's lock while the main thread changes the mixer.
struct Audio::Guard {
    AudioOutput* out;
    explicit Guard(AudioOutput* o) : out(o) { if (out) out->Lock(); }
    ~Guard() { if (out) out->Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

Audio::Audio(Scene& scene) : Service(scene), mixedUntil_(scene.time().unscaledTime) {
    if (!scene.options().headless) {
        std::string error;
        output_ = OpenAudioOutput(mixer_, error);
        if (!output_) scene.log().Warning("Audio: no sound device (" + error + "); playing silently");
    }
    IntStore& store = scene.store();
    for (auto [key, channel] : {std::pair{kMusicVolumeKey, AudioChannel::Music}, std::pair{kSoundVolumeKey, AudioChannel::Sound}}) {
        std::optional<int32_t> percent = store.Get(key);
        if (!percent) continue;
        if (*percent < 0 || *percent > 100)
            scene.log().Warning("Audio: the stored " + std::string(key) + " " + std::to_string(*percent) +
                                " is not a percent from 0 to 100; using " + (*percent < 0 ? "0" : "100"));
        mixer_.SetChannelVolume(channel, static_cast<float>(std::clamp(*percent, 0, 100)) / 100.0f);
    }
}

void Audio::SetChannelVolume(AudioChannel channel, float volume) {
    {
        Guard g(output_.get());
        mixer_.SetChannelVolume(channel, volume);
    }
    float v = mixer_.channelVolume(channel);
    scene().store().Set(channel == AudioChannel::Music ? kMusicVolumeKey : kSoundVolumeKey,
                        static_cast<int32_t>(std::lround(v * 100)));
}

void Audio::SaveVolumes() {
    SetChannelVolume(AudioChannel::Music, channelVolume(AudioChannel::Music));
    SetChannelVolume(AudioChannel::Sound, channelVolume(AudioChannel::Sound));
}

void Audio::SetPaused(bool paused) {
    Guard g(output_.get());
    mixer_.SetPaused(paused);
}

Audio::~Audio() {
    output_.reset();  // the device stops pulling before the mixer and the sounds go
}

const Sound* Audio::FindSound(std::string_view name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second.get();
    if (broken_.find(name) != broken_.end()) return nullptr;
    const std::filesystem::path& folder = scene().options().contentFolder;
    std::string label = "sounds/" + std::string(name) + ".json";
    std::ifstream in;
    if (!folder.empty()) in.open(folder / label);
    std::string error;
    if (folder.empty()) {
        error = label + ": this world has no content folder";
    } else if (!in) {
        error = label + ": no such sound recipe";
    } else {
        std::stringstream text;
        text << in.rdbuf();
        try {
            auto s = std::make_unique<Sound>(SoundSynth::Render(text.str(), label, kSampleRate));
            s->name = std::string(name);
            const Sound* raw = s.get();
            sounds_.emplace(std::string(name), std::move(s));
            return raw;
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }
    scene().log().Error("Audio: " + error);
    broken_.emplace(std::string(name), error);
    return nullptr;
}

VoiceId Audio::Play(const SoundRef& sound, float volume, const Component* source, bool loop, AudioChannel channel) {
    if (!sound) return 0;
    const Sound* s = FindSound(sound.name);
    if (!s) return 0;
    PlayRecord r;
    r.sound = sound.name;
    r.volume = volume;
    if (source) {
        r.source = source->object().handle();
        r.sourcePath = source->object().Path();
    }
    r.time = scene().time().time;
    r.loop = loop;
    r.channel = channel;
    plays_.push_back(std::move(r));
    Guard g(output_.get());
    return mixer_.Start(*s, volume, loop, channel);
}

void Audio::Stop(VoiceId voice) {
    Guard g(output_.get());
    mixer_.Stop(voice);
}

void Audio::SetVolume(VoiceId voice, float volume) {
    Guard g(output_.get());
    mixer_.SetVolume(voice, volume);
}

bool Audio::IsPlaying(VoiceId voice) const {
    Guard g(output_.get());
    return mixer_.IsPlaying(voice);
}

std::vector<PlayRecord> Audio::PlaysOf(std::string_view sound) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : plays_)
        if (r.sound == sound) out.push_back(r);
    return out;
}

void Audio::OnFrameEnd() {
    if (output_) return;
    // Without a device the mixer still runs, at the pace of real (unscaled) time, so voices end
    // when they would have been heard to end.
    double now = scene().time().unscaledTime;
    auto frames = static_cast<long long>((now - mixedUntil_) * mixer_.sampleRate());
    if (frames <= 0) return;
    mixedUntil_ += static_cast<double>(frames) / mixer_.sampleRate();
    scratch_.resize(static_cast<size_t>(frames));
    mixer_.Mix(scratch_.data(), static_cast<int>(frames));
}

} // namespace pt
