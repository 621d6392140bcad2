// The one file that talks to SDL's audio device.
#include "engine/app/SdlLibrary.hpp"

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/Mixer.hpp"

namespace pt {

namespace {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID dev, int rate) : dev_(dev), rate_(rate) {}
    ~SdlAudioOutput() override {
        SDL_CloseAudioDevice(dev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void Lock() override { SDL_LockAudioDevice(dev_); }
    void Unlock() override { SDL_UnlockAudioDevice(dev_); }
    int sampleRate() const override { return rate_; }

private:
    SDL_AudioDeviceID dev_;
    int rate_;
};

void Callback(void* user, Uint8* stream, int len) {
    // Two float channels per frame.
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)), 2);
}

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput(Mixer& mixer, std::string& error) {
    if (!sdl::Load(error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // ~11 ms at 48 kHz: short enough that a click is heard with its tap
    want.callback = Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(dev, 0);
    return std::make_unique<SdlAudioOutput>(dev, have.freq);
}

} // namespace pt
