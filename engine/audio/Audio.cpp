/*
 * Turns sound names into rendered sounds, plays them through one mixer and records each play. An
 * entry in sounds_ is filled by Prefetch's worker or by FindSound on first use; Play looks the
 * sound up, writes its record and starts a voice. The device pulls from the same mixer, so voice
 * changes go through Guard, which holds the device's lock. FinishFetch joins the worker and gives
 * its entries back to the main thread. Without a device, OnFrameEnd steps the mixer itself.
 */
#include "engine/audio/Audio.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/SoundSynth.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/store/IntStore.hpp"

namespace pt {

Audio& Scene::audio() { return GetService<Audio>(); }

void PathText::Assign(const Object& o) {
    // Root first: the chain is gathered bottom up, then written down, cut where the room ends.
    constexpr int kDeepest = 32;
    // Holds the object and its nearest ancestors; past kDeepest levels the ones closest to the
    // root are left out. For an object Cat under Yard the chain is {Cat, Yard}, written backwards
    // as "Yard/Cat".
    const Object* chain[kDeepest];
    int n = 0;
    for (const Object* at = &o; at && n < kDeepest; at = at->parent()) chain[n++] = at;
    size_t size = 0;
    for (int i = n - 1; i >= 0 && size < kRoom; --i) {
        if (i != n - 1) text_[size++] = '/';
        const std::string& name = chain[i]->name;
        const size_t take = std::min(name.size(), kRoom - size);
        std::copy_n(name.data(), take, text_ + size);
        size += take;
    }
    // kRoom is 119, so the length fits in a uint8_t.
    size_ = static_cast<uint8_t>(std::min(size, kRoom));
}

// One prefetch: the sounds it renders, each in its own slot of sounds_, which nothing else
// touches until the worker is joined.
struct Audio::Fetch {
    std::filesystem::path folder;
    // These point at the map's own nodes, which stay put when other names are added, so FindSound
    // may insert new sounds while the worker runs.
    std::vector<std::pair<const std::string, Made>*> jobs;
    std::thread worker;
    // Set with release after the last job and read with acquire, so OnFrameEnd can tell that
    // joining will not hold up the frame.
    std::atomic<bool> done{false};
};

// Holds the device's lock while the main thread changes the mixer.
struct Audio::Guard {
    // Null when there is no device; locking then does nothing.
    AudioOutput* out;
    explicit Guard(AudioOutput* o) : out(o) { if (out) out->Lock(); }
    ~Guard() { if (out) out->Unlock(); }
    // A copy would unlock the device a second time.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

Audio::Audio(Scene& scene) : Service(scene), mixedUntil_(scene.time().unscaledTime) {
    // All the slots are reserved here, so adding a record does not reallocate.
    plays_.reserve(kPlaysKept);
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
        // Goes to the mixer directly, not through SetChannelVolume, so reading a setting does not
        // write it back. A stored 150 is clamped to 100 and gives 1.0, while the store keeps 150.
        mixer_.SetChannelVolume(channel, static_cast<float>(std::clamp(*percent, 0, 100)) / 100.0f);
    }
}

void Audio::SetChannelVolume(AudioChannel channel, float volume) {
    {
        Guard g(output_.get());
        mixer_.SetChannelVolume(channel, volume);
    }
    // Read back from the mixer, so the store gets the value in force after clamping: 1.7 becomes
    // 1.0 and is saved as 100, and 0.256 is saved as 26. The lock is already released, so the
    // device does not wait on the store.
    float v = mixer_.channelVolume(channel);
    scene().store().Set(channel == AudioChannel::Music ? kMusicVolumeKey : kSoundVolumeKey,
                        static_cast<int32_t>(std::lround(v * 100)));
}

// Sends the mixer's present volumes back through SetChannelVolume: nothing changes in what is
// heard, but both keys are written.
void Audio::SaveVolumes() {
    SetChannelVolume(AudioChannel::Music, channelVolume(AudioChannel::Music));
    SetChannelVolume(AudioChannel::Sound, channelVolume(AudioChannel::Sound));
}

void Audio::SetPaused(bool paused) {
    Guard g(output_.get());
    mixer_.SetPaused(paused);
}

Audio::~Audio() {
    // The worker writes into entries of sounds_, and destroying a thread that is still joinable
    // ends the program, so it is joined first.
    FinishFetch();
    output_.reset();  // the device stops pulling before the mixer and the sounds go
}

// Works on its arguments and no member, because it runs on the worker as well as on the main
// thread. It fills made.sound on success or made.error on failure, and leaves the logging to
// FindSound.
void Audio::Render(const std::filesystem::path& folder, const std::string& name, Made& made) {
    std::string label = "sounds/" + name + ".json";
    std::ifstream in;
    if (!folder.empty()) in.open(folder / label);
    if (folder.empty()) {
        made.error = label + ": this world has no content folder";
    } else if (!in) {
        made.error = label + ": no such sound recipe";
    } else {
        std::stringstream text;
        text << in.rdbuf();
        try {
            made.sound = std::make_unique<Sound>(SoundSynth::Render(text.str(), label, kSampleRate));
            made.sound->name = name;
        } catch (const std::runtime_error& e) {
            made.error = e.what();
        }
    }
}

void Audio::Prefetch(const std::vector<std::string>& names) {
    const std::filesystem::path& folder = scene().options().contentFolder;
    if (folder.empty()) return;
    FinishFetch();  // an earlier one is long done: a scene is read between the two
    auto f = std::make_unique<Fetch>();
    f->folder = folder;
    for (const std::string& name : names) {
        auto [it, added] = sounds_.try_emplace(name);
        // Names already known are skipped, whether rendered, broken or repeated in this list:
        // {"a", "a", "b"} gives two jobs when neither is known yet.
        if (!added) continue;
        // Set before the thread starts; from then until FinishFetch the main thread must not read
        // the entry's sound or error.
        it->second.pending = true;
        f->jobs.push_back(&*it);
    }
    if (f->jobs.empty()) return;
    try {
        f->worker = std::thread([p = f.get()] {
            for (auto* job : p->jobs) Render(p->folder, job->first, job->second);
            p->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: they are rendered here, still while the scene is built.
        for (auto* job : f->jobs) {
            Render(f->folder, job->first, job->second);
            job->second.pending = false;
        }
        return;
    }
    // Moving the pointer leaves the Fetch where it is, so the address the worker holds stays good.
    fetch_ = std::move(f);
}

// Blocks until the worker has rendered its whole batch, then clears pending on each job. Does
// nothing when no prefetch is under way.
void Audio::FinishFetch() {
    if (!fetch_) return;
    if (fetch_->worker.joinable()) fetch_->worker.join();
    for (auto* job : fetch_->jobs) job->second.pending = false;
    fetch_.reset();
}

const Sound* Audio::FindSound(std::string_view name) {
    auto it = sounds_.find(name);
    // A failed entry stays in the map too, so a missing or broken recipe is not read again on
    // later plays.
    if (it == sounds_.end()) {
        it = sounds_.try_emplace(std::string(name)).first;
        Render(scene().options().contentFolder, it->first, it->second);
    }
    Made& made = it->second;
    // Waits for the whole batch, not just this sound, since the worker is joined.
    if (made.pending) FinishFetch();
    if (made.sound) return made.sound.get();
    if (!made.reported) {
        scene().log().Error("Audio: " + made.error);
        made.reported = true;
    }
    return nullptr;
}

VoiceId Audio::Play(const SoundRef& sound, float volume, const Component* source, bool loop, AudioChannel channel) {
    if (!sound) return 0;
    const Sound* s = FindSound(sound.name);
    if (!s) return 0;
    // The slot of the oldest play once every slot is taken: the record never grows past them.
    PlayRecord& r = plays_.size() < kPlaysKept ? plays_.emplace_back() : plays_[playsNext_];
    if (plays_.size() == kPlaysKept) playsNext_ = (playsNext_ + 1) % kPlaysKept;
    ++playCount_;
    // A view into the sound's own name, valid because entries of sounds_ are not erased while the
    // service lives.
    r.sound = s->name;
    r.volume = volume;
    r.source = source ? source->object().handle() : ObjectHandle{};
    // A reused slot still holds an earlier play's path, which would otherwise show up on a play
    // without a source.
    r.sourcePath = {};
    if (source) r.sourcePath.Assign(source->object());
    r.time = scene().time().time;
    r.loop = loop;
    r.channel = channel;
    // Taken after the record is written, so the device is held off just for the start of the
    // voice.
    Guard g(output_.get());
    return mixer_.Start(*s, volume, loop, channel);
}

// Mixer ids start at 1, so the 0 returned by a failed Play matches no voice here.
void Audio::Stop(VoiceId voice) {
    Guard g(output_.get());
    mixer_.Stop(voice);
}

void Audio::SetVolume(VoiceId voice, float volume) {
    Guard g(output_.get());
    mixer_.SetVolume(voice, volume);
}

bool Audio::IsPlaying(VoiceId voice) const {
    // Even a read needs the lock, since mixing on the device's side removes finished voices from
    // the list being walked.
    Guard g(output_.get());
    return mixer_.IsPlaying(voice);
}

std::vector<PlayRecord> Audio::plays() const {
    std::vector<PlayRecord> out;
    out.reserve(plays_.size());
    out.insert(out.end(), plays_.begin() + static_cast<std::ptrdiff_t>(playsNext_), plays_.end());
    out.insert(out.end(), plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(playsNext_));
    return out;
}

void Audio::ClearPlays() {
    plays_.clear();
    // plays() uses this as an offset into plays_, so it must go back to 0 together with the slots.
    playsNext_ = 0;
    playCount_ = 0;
}

std::vector<PlayRecord> Audio::PlaysOf(std::string_view sound) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : plays())
        if (r.sound == sound) out.push_back(r);
    return out;
}

void Audio::OnFrameEnd() {
    // A prefetch done is taken in at a frame's end rather than at a first play.
    if (fetch_ && fetch_->done.load(std::memory_order_acquire)) FinishFetch();
    // A device pulls from the mixer itself; mixing here as well would run the voices ahead.
    if (output_) return;
    // Without a device the mixer still runs, at the pace of real (unscaled) time, so voices end
    // when they would have been heard to end.
    double now = scene().time().unscaledTime;
    // Cut to whole samples: 0.01667 s at 48000 Hz is 800.16, so 800 are mixed.
    auto frames = static_cast<long long>((now - mixedUntil_) * mixer_.sampleRate());
    if (frames <= 0) return;
    // Advances by the samples mixed rather than to now, so the leftover fraction counts in the
    // next frame and no drift builds up. It moves on during a pause too, so paused time is not
    // caught up on resuming.
    mixedUntil_ += static_cast<double>(frames) / mixer_.sampleRate();
    scratch_.resize(static_cast<size_t>(frames));
    // The samples are thrown away; the call is made to move the voices along.
    mixer_.Mix(scratch_.data(), static_cast<int>(frames));
}

} // namespace pt
