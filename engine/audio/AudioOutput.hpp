#pragma once
// A sound device that pulls samples from a mixer: SDL2's audio device on the desktop
// (SdlAudioOutput.cpp is the only file that includes SDL audio), the page's Web Audio in the
// browser (WebAudioOutput.cpp); headless runs have none.
#include <memory>
#include <string>

namespace pt {

class Mixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Keep the device's callback out of the mixer while the main thread changes it.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual int sampleRate() const = 0;
};

// Opens the default device for mixer (at the mixer's rate, float stereo); nullptr and error when
// there is no device.
std::unique_ptr<AudioOutput> OpenAudioOutput(Mixer& mixer, std::string& error);

} // namespace pt
