/*
 * Turns a JSON sound recipe into finished mono samples. Render parses the text, then takes the
 * parts in order: it checks a part's keys and ranges, turns it into a run of notes, and adds each
 * sounding note, oscillator through low-pass filter through envelope, to one shared buffer. Gain
 * and the final scaling wait until the whole sum is known. The helpers throw with the path of the
 * key at fault, and Render puts the recipe's label in front.
 */
#include "engine/audio/SoundSynth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/runtime/ContentValue.hpp"

namespace pt {

namespace {

constexpr double kTwoPi = 6.283185307179586;

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

double Number(const ContentValue& j, const std::string& where, double lo, double hi) {
    if (!j.IsNumber()) Fail(where, "expected a number");
    double v = j.AsNumber();
    if (v < lo || v > hi) Fail(where, "must lie within " + std::to_string(lo) + " .. " + std::to_string(hi));
    return v;
}

// Without this check a misspelled optional key would go unnoticed and its default be used: "atack"
// in an envelope would quietly mean 0.005 s.
void CheckKeys(const ContentValue& j, const std::string& where, std::initializer_list<const char*> allowed) {
    j.ForEach([&](const std::string& key, const ContentValue&) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; }))
            Fail(where, "unknown key \"" + key + "\"");
    });
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005, decay = 0, sustain = 1, release = 0.01;
    // Attack and decay count from the note's start, release back from its end as an extra factor,
    // so a short note can fade while still in its attack. With 0.002, 0.01, 0.6, 0.015 and a 0.03
    // s note: 0.5 at t = 0.001, 1 - 0.4 * 0.5 = 0.8 at t = 0.007, and 0.6 * 0.5 = 0.3 at t =
    // 0.0225. A zero attack or decay makes its branch unreachable, so neither divides by zero.
    double At(double t, double len) const {
        double e = t < attack ? t / attack : t < attack + decay ? 1 - (1 - sustain) * (t - attack) / decay : sustain;
        double untilEnd = len - t;
        if (release > 0 && untilEnd < release) e *= std::max(0.0, untilEnd / release);
        return e;
    }
};

struct Note {
    double hz;  // <= 0: a rest
    double seconds;
};

// A repeatable noise source, so a sound renders the same every run.
struct Noise {
    uint32_t state;
    // The unsigned state wraps at 32 bits and its top 24 bits are used: 0 maps to -1, 8388608 to
    // 0, and the largest value falls just short of 1.
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// Phase is in cycles, from 0 up to but not including 1. The triangle's two lines meet at 1 for
// phase 0.5 and return to -1 where the cycle wraps.
double Oscillate(Wave w, double phase, Noise& noise) {
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Saw: return 2 * phase - 1;
        case Wave::Noise: return noise.Next();
    }
    return 0;
}

}  // namespace

// Octaves count from C, so A4 is 12 * 5 + 9 = 69, giving 440 Hz, and C#5 is 12 * 6 + 1 = 73, about
// 554.37 Hz. An accidental may cross the octave: Cb4 gives 59, the same as B3.
double SoundSynth::PitchHz(std::string_view p) {
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (p.size() < 2 || p[0] < 'A' || p[0] > 'G') return -1;
    int semi = kSemis[p[0] - 'A'];
    size_t i = 1;
    if (p[i] == '#') ++semi, ++i;
    else if (p[i] == 'b') --semi, ++i;
    if (i >= p.size()) return -1;
    int octave = 0;
    for (; i < p.size(); ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        octave = octave * 10 + (p[i] - '0');
    }
    if (octave > 9) return -1;
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Sound SoundSynth::Render(std::string_view text, const std::string& label, int rate) {
    auto doc = ParseContent(text, label);  // throws a ContentError naming label, line and column
    ContentValue j = doc->root();
    Sound out;
    out.sampleRate = rate;
    try {
        if (!j.IsRecord()) Fail("top level", "expected {\"parts\": [...]}");
        CheckKeys(j, "top level", {"gain", "loop", "parts"});
        double gain = j.Has("gain") ? Number(j["gain"], "gain", 0, 4) : 1.0;
        if (j.Has("loop")) {
            if (!j["loop"].IsBool()) Fail("loop", "expected true or false");
            out.loop = j["loop"].AsBool();
        }
        if (!j.Has("parts") || !j["parts"].IsList() || j["parts"].size() == 0) Fail("parts", "expected a list of parts");
        std::vector<double> mix;
        for (size_t pi = 0; pi < j["parts"].size(); ++pi) {
            std::string at = "parts[" + std::to_string(pi) + "]";
            const ContentValue& p = j["parts"][pi];
            if (!p.IsRecord()) Fail(at, "a part is {\"wave\": ..., \"freq\": ..., \"length\": ...}");
            CheckKeys(p, at, {"wave", "freq", "to", "start", "length", "gain", "envelope", "notes", "beat", "vibrato", "lowpass"});
            Wave wave = Wave::Sine;
            if (p.Has("wave")) {
                // A value that is not a string becomes empty text, matches no wave and ends in the
                // same error.
                std::string w = p["wave"].IsString() ? p["wave"].AsString() : "";
                if (w == "sine") wave = Wave::Sine;
                else if (w == "square") wave = Wave::Square;
                else if (w == "triangle") wave = Wave::Triangle;
                else if (w == "saw") wave = Wave::Saw;
                else if (w == "noise") wave = Wave::Noise;
                else Fail(at + ".wave", "expected sine, square, triangle, saw or noise");
            }
            double start = p.Has("start") ? Number(p["start"], at + ".start", 0, 60) : 0;
            double partGain = p.Has("gain") ? Number(p["gain"], at + ".gain", 0, 4) : 1;
            Envelope env;
            if (p.Has("envelope")) {
                const ContentValue& e = p["envelope"];
                std::string ew = at + ".envelope";
                if (!e.IsRecord()) Fail(ew, "expected {\"attack\", \"decay\", \"sustain\", \"release\"}");
                CheckKeys(e, ew, {"attack", "decay", "sustain", "release"});
                if (e.Has("attack")) env.attack = Number(e["attack"], ew + ".attack", 0, 60);
                if (e.Has("decay")) env.decay = Number(e["decay"], ew + ".decay", 0, 60);
                if (e.Has("sustain")) env.sustain = Number(e["sustain"], ew + ".sustain", 0, 1);
                if (e.Has("release")) env.release = Number(e["release"], ew + ".release", 0, 60);
            }
            double vibRate = 0, vibDepth = 0;
            if (p.Has("vibrato")) {
                const ContentValue& v = p["vibrato"];
                if (!v.IsList() || v.size() != 2) Fail(at + ".vibrato", "expected [rate Hz, depth semitones]");
                vibRate = Number(v[0], at + ".vibrato[0]", 0, 100);
                vibDepth = Number(v[1], at + ".vibrato[1]", 0, 24);
            }
            // An alpha of 1 passes the wave through unfiltered. A cutoff of 2000 Hz at a rate of
            // 48000 gives about 0.23, so each sample moves the output 23% of the way to the input.
            double lowpassAlpha = 1;
            if (p.Has("lowpass")) {
                double fc = Number(p["lowpass"], at + ".lowpass", 1, rate / 2.0);
                lowpassAlpha = 1 - std::exp(-kTwoPi * fc / rate);
            }
            // A part is a run of notes: a plain tone is one note, a tune many.
            std::vector<Note> notes;
            // Stays negative, which turns the sweep off, unless a tone gives "to".
            double toHz = -1;
            if (p.Has("notes")) {
                if (p.Has("freq") || p.Has("length") || p.Has("to"))
                    Fail(at, "a part with \"notes\" takes no \"freq\", \"to\" or \"length\"");
                if (!p.Has("beat")) Fail(at + ".beat", "a part with notes needs the seconds of one beat");
                double beat = Number(p["beat"], at + ".beat", 0.001, 10);
                const ContentValue& ns = p["notes"];
                if (!ns.IsList() || ns.size() == 0) Fail(at + ".notes", "expected a list like [\"C5:1\", \"-:2\"]");
                for (size_t ni = 0; ni < ns.size(); ++ni) {
                    std::string nw = at + ".notes[" + std::to_string(ni) + "]";
                    if (!ns[ni].IsString()) Fail(nw, "expected \"<pitch>:<beats>\"");
                    std::string s = ns[ni].AsString();
                    size_t colon = s.find(':');
                    std::string pitch = s.substr(0, colon);
                    double beats = 1;
                    if (colon != std::string::npos) {
                        // std::stod reports bad or out-of-range text with kinds of logic_error,
                        // and the check on used adds trailing text, as in "C5:1x". Fail then
                        // throws a runtime_error, which leaves for Render's outer handler.
                        try {
                            size_t used = 0;
                            beats = std::stod(s.substr(colon + 1), &used);
                            if (used != s.size() - colon - 1 || beats <= 0) throw std::invalid_argument("beats");
                        } catch (const std::logic_error&) {
                            Fail(nw, "\"" + s + "\": the beats after ':' must be a positive number");
                        }
                    }
                    double hz = pitch == "-" ? 0 : PitchHz(pitch);
                    if (hz < 0) Fail(nw, "\"" + pitch + "\" is not a pitch like A4, C#5 or Bb3 (or - for a rest)");
                    notes.push_back({hz, beats * beat});
                }
            } else {
                if (!p.Has("length")) Fail(at + ".length", "a part needs a length in seconds");
                double len = Number(p["length"], at + ".length", 0.0005, 60);
                double hz = 0;
                if (wave != Wave::Noise) {
                    if (!p.Has("freq")) Fail(at + ".freq", "a tone needs a frequency in Hz");
                    hz = Number(p["freq"], at + ".freq", 1, rate / 2.0);
                    if (p.Has("to")) toHz = Number(p["to"], at + ".to", 1, rate / 2.0);
                }
                // Noise has no pitch, but 0 Hz would make it a rest, so it carries a positive
                // placeholder.
                notes.push_back({wave == Wave::Noise ? 1.0 : hz, len});
            }
            // Seeding by position gives two noise parts different noise while the same recipe
            // still repeats exactly.
            Noise noise{static_cast<uint32_t>(2654435761u * (pi + 1))};
            double t0 = start;
            double filtered = 0;
            for (const Note& note : notes) {
                // The start is rounded from the running time, not summed from rounded counts, so
                // rounding errors do not pile up. With a beat of 0.2 at 48000 Hz, a note after
                // three beats starts at sample 28800.
                size_t first = static_cast<size_t>(std::llround(t0 * rate));
                size_t count = static_cast<size_t>(std::llround(note.seconds * rate));
                // Time moves on before a rest is skipped, or the next note would start too early.
                t0 += note.seconds;
                if (note.hz <= 0) continue;
                if (mix.size() < first + count) mix.resize(first + count, 0.0);
                double phase = 0;
                for (size_t i = 0; i < count; ++i) {
                    double t = static_cast<double>(i) / rate;
                    double hz = note.hz;
                    // Equal times give equal ratios: a sweep from 700 to 400 Hz passes about 529
                    // Hz halfway, not 550.
                    if (toHz > 0) hz *= std::pow(toHz / note.hz, t / note.seconds);
                    if (vibDepth > 0) hz *= std::pow(2.0, vibDepth / 12 * std::sin(kTwoPi * vibRate * t));
                    double x = Oscillate(wave, phase, noise);
                    // Adding up the phase keeps the wave continuous while hz changes; working it
                    // out as hz * t would make it jump.
                    phase += hz / rate;
                    phase -= std::floor(phase);
                    filtered += lowpassAlpha * (x - filtered);
                    mix[first + i] += filtered * env.At(t, note.seconds) * partGain;
                }
            }
        }
        // Taken after the gain and over all parts, so one factor keeps their balance: a peak of
        // 1.98 halves every sample, while a quiet sound is not raised.
        double peak = 0;
        for (double& v : mix) {
            v *= gain;
            peak = std::max(peak, std::fabs(v));
        }
        // A recipe never clips on its own: a loud sum is scaled down to just under full scale.
        double scale = peak > 0.99 ? 0.99 / peak : 1.0;
        out.samples.resize(mix.size());
        for (size_t i = 0; i < mix.size(); ++i) out.samples[i] = static_cast<float>(mix[i] * scale);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(label + ": " + e.what());
    }
    return out;
}

} // namespace pt
