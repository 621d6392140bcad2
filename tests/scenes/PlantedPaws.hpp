#pragma once
// How far a character's planted feet slide over the ground: joints sampled at a fixed step while
// the character goes by. A foot counts as planted within 1.5 cm of the lowest point its path
// reaches; while planted it carries the weight and should hardly move.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime/Math.hpp"
#include "engine/runtime/Object.hpp"

namespace pt::test {

struct PlantedSlide {
    std::vector<float> lift;     // per foot: its highest point over its lowest
    std::vector<int> planted;    // per foot: samples planted (the first and last are never counted)
    std::vector<float> worst;    // per foot: its fastest planted moment, m/s along the ground
    float mean = 0;              // every foot's planted moments together, m/s
};

// Samples the feet's world positions once per step for `samples` steps; step(seconds) moves the
// world on.
template <class Step>
PlantedSlide MeasurePlantedSlide(const std::vector<Object*>& feet, int samples, float seconds, Step step) {
    std::vector<std::vector<Vec3>> at(feet.size());
    for (int i = 0; i < samples; ++i) {
        for (size_t j = 0; j < feet.size(); ++j) at[j].push_back(feet[j]->transform.position());
        step(seconds);
    }
    PlantedSlide r;
    float sum = 0;
    int count = 0;
    for (const std::vector<Vec3>& path : at) {
        float lowest = path[0].y, highest = path[0].y;
        for (Vec3 p : path) lowest = std::min(lowest, p.y), highest = std::max(highest, p.y);
        int planted = 0;
        float worst = 0;
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            if (path[i].y > lowest + 0.015f) continue;
            Vec3 d = path[i + 1] - path[i - 1];
            const float slide = std::sqrt(d.x * d.x + d.z * d.z) / (2 * seconds);
            worst = std::max(worst, slide);
            sum += slide;
            ++planted;
        }
        r.lift.push_back(highest - lowest);
        r.planted.push_back(planted);
        r.worst.push_back(worst);
        count += planted;
    }
    r.mean = count > 0 ? sum / static_cast<float>(count) : 0;
    return r;
}

}  // namespace pt::test
