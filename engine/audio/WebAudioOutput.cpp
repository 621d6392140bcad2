// The browser's sound device. For now the browser build plays silently: the mixer still runs
// (sounds start, end and are counted the same), nothing is sent to Web Audio.
#include "engine/audio/AudioOutput.hpp"

namespace pt {

std::unique_ptr<AudioOutput> OpenAudioOutput(Mixer&, std::string& error) {
    error = "the browser build has no sound output yet";
    return nullptr;
}

} // namespace pt
