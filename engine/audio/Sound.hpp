#pragma once
// A sound rendered once from its recipe: mono float PCM in [-1, 1] at the mixer's rate.
#include <string>
#include <vector>

namespace pt {

struct Sound {
    std::string name;
    int sampleRate = 48000;
    std::vector<float> samples;
    bool loop = false;   // the recipe asks to be looped (music); a source's own flag decides

    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

} // namespace pt
