#pragma once
// Renders sound recipes (content/sounds/<name>.json) to PCM. A recipe is a list of parts laid on
// one timeline and summed, then scaled by the recipe's gain:
//
//   {"gain": 0.8, "loop": false,
//    "parts": [
//      {"wave": "sine", "freq": 900, "start": 0, "length": 0.03,
//       "envelope": {"attack": 0.002, "decay": 0.01, "sustain": 0.6, "release": 0.015}},
//      {"wave": "square", "freq": 700, "to": 400, "length": 0.25, "gain": 0.4},      a sweep
//      {"wave": "noise", "length": 0.08, "lowpass": 2000},                            a thud
//      {"wave": "triangle", "notes": ["E5:1", "G5:1", "-:1", "C6:2"], "beat": 0.2,    a tune
//       "envelope": {...}}
//    ]}
//
// wave: sine, square, triangle, saw, noise. freq (Hz) and an optional "to" (Hz, an exponential
// sweep over the part). A part with "notes" plays them one after another, each "<pitch>:<beats>"
// ("A4", "C#5", "Bb3"; "-" is a rest) for beats × "beat" seconds, each with its own envelope; its
// length is the sum of the notes. "vibrato": [rate Hz, depth in semitones] wobbles the pitch.
// "lowpass" (Hz) smooths the part with a one-pole filter. The envelope is ADSR in seconds
// (sustain is a level); release ends at the part's end. Defaults: start 0, gain 1, envelope
// {0.005, 0, 1, 0.01}. A sound ends with its last part; a looping sound should end where it
// starts (its parts are laid out on whole beats).
#include <string>
#include <string_view>

#include "engine/audio/Sound.hpp"

namespace pt {

class SoundSynth {
public:
    // Throws std::runtime_error naming label and the key at fault.
    static Sound Render(std::string_view recipeJson, const std::string& label, int sampleRate);
    // Frequency in Hz of a pitch name such as "A4" (440) or "C#5"; negative when not a pitch.
    static double PitchHz(std::string_view pitch);
};

} // namespace pt
