// Sound recipes: the game's starter set renders within range, pitches and lengths come out as
// written, and a broken recipe names the key at fault.
#include "engine/audio/SoundSynth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/content/ContentLibrary.hpp"

namespace pt {
namespace {

// Renders sound recipes, which are JSON texts, into samples and measures the result: length by
// counting samples, loudness by the peak, pitch by counting sign changes. The starter sounds are
// read from the default content folder, while the other recipes are written out in the tests so
// that their expected numbers can be worked out by hand. The name passed to Render beside the text
// is what its error messages begin with, and the last test relies on that.
constexpr int kRate = 48000;

// A file that cannot be opened gives an empty string and no error here, so a missing recipe shows
// up only when Render is handed the empty text.
std::string ReadRecipe(const std::string& name) {
    std::ifstream in(ContentLibrary::DefaultFolder() / "sounds" / (name + ".json"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Zero crossings per second over the middle of a buffer: twice the frequency of a plain tone.
double Frequency(const std::vector<float>& s, size_t from, size_t to) {
    int crossings = 0;
    // Starts one past from, so the look back at s[i - 1] stays inside the window; to must not
    // exceed the buffer's size. Zero counts as not negative, so a silent stretch adds no
    // crossings.
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    // A cycle crosses zero twice, hence the halving. For 900 Hz between samples 2400 and 21600
    // that is 0.4 seconds and about 720 crossings: 720 / 2 / 0.4 = 900.
    return crossings / 2.0 / (static_cast<double>(to - from) / kRate);
}

TEST(SoundSynth, EveryStarterSoundRendersQuietAtBothEndsAndNeverClips) {
    struct Expect {
        const char* name;
        float minSeconds, maxSeconds;
        bool loop;
    };
    // The lengths are bands rather than exact values, so a sound can be retuned within them
    // without touching the test. Only the music is expected to ask for looping in its own recipe.
    const Expect sounds[] = {
        {"click", 0.02f, 0.05f, false}, {"beep", 0.08f, 0.2f, false}, {"meow", 0.3f, 0.7f, false},
        {"hit", 0.08f, 0.3f, false},    {"chime", 0.6f, 1.5f, false}, {"fail", 0.8f, 1.5f, false},
        {"angry", 0.3f, 0.8f, false},   {"hurt", 0.1f, 0.4f, false},  {"bite", 0.08f, 0.2f, false},
        {"pop", 0.03f, 0.1f, false},    {"music", 6.0f, 20.0f, true},
    };
    for (const Expect& e : sounds) {
        SCOPED_TRACE(e.name);
        Sound s = SoundSynth::Render(ReadRecipe(e.name), std::string("sounds/") + e.name + ".json", kRate);
        EXPECT_GE(s.seconds(), e.minSeconds);
        EXPECT_LE(s.seconds(), e.maxSeconds);
        EXPECT_EQ(s.loop, e.loop);
        float peak = 0;
        for (float v : s.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << "audible";
        EXPECT_LE(peak, 0.99f) << "never at full scale";
        // Envelopes start and end near zero, so a sound neither starts nor stops with a click.
        EXPECT_LT(std::fabs(s.samples.front()), 0.05f);
        EXPECT_LT(std::fabs(s.samples.back()), 0.05f);
    }
}

TEST(SoundSynth, TonesSweepsAndNotesHaveTheirPitchAndLength) {
    Sound tone = SoundSynth::Render(R"({"parts": [{"wave": "sine", "freq": 900, "length": 0.5}]})", "t", kRate);
    EXPECT_EQ(tone.samples.size(), static_cast<size_t>(kRate / 2));
    // The window leaves out 0.05 seconds at either end, keeping the count clear of the sound's
    // edges.
    EXPECT_NEAR(Frequency(tone.samples, 2400, 21600), 900, 10);

    Sound sweep = SoundSynth::Render(R"({"parts": [{"wave": "sine", "freq": 400, "to": 1600, "length": 1}]})", "s", kRate);
    // The window is only 0.05 seconds long, so a single crossing more or less shifts the result by
    // 10 Hz, and the pitch is already moving within it. Both call for a wider tolerance than a
    // steady tone needs.
    EXPECT_NEAR(Frequency(sweep.samples, 0, 2400), 400, 30) << "starts at freq";
    EXPECT_NEAR(Frequency(sweep.samples, kRate - 2400, kRate), 1600, 60) << "ends at to";

    Sound tune = SoundSynth::Render(
        R"({"parts": [{"wave": "sine", "beat": 0.25, "notes": ["A4:2", "-:1", "A5:1"], "envelope": {"attack": 0, "release": 0}}]})",
        "n", kRate);
    // The notes take 2 + 1 + 1 = 4 beats of 0.25 seconds, one second in all. A4 fills the first
    // half, the rest the third quarter and A5 the last, which gives the windows below.
    EXPECT_EQ(tune.samples.size(), static_cast<size_t>(kRate));
    EXPECT_NEAR(Frequency(tune.samples, 0, kRate / 2), 440, 5);
    for (size_t i = kRate / 2; i < kRate * 3 / 4; ++i) ASSERT_EQ(tune.samples[i], 0.0f) << "a rest is silent";
    EXPECT_NEAR(Frequency(tune.samples, kRate * 3 / 4, kRate), 880, 10);

    EXPECT_NEAR(SoundSynth::PitchHz("A4"), 440, 1e-9);
    // Four semitones above A4: 440 × 2^(4/12). Bb3 lies eleven below it.
    EXPECT_NEAR(SoundSynth::PitchHz("C#5"), 554.365, 1e-3);
    EXPECT_NEAR(SoundSynth::PitchHz("Bb3"), 233.082, 1e-3);
    // A name that is no pitch is answered with a negative number, not an exception. H is no note
    // letter here, and a letter without its octave is refused too.
    EXPECT_LT(SoundSynth::PitchHz("H2"), 0);
    EXPECT_LT(SoundSynth::PitchHz("A"), 0);
}

TEST(SoundSynth, ALoudSumIsScaledBelowFullScale) {
    Sound s = SoundSynth::Render(
        R"({"gain": 3, "parts": [{"wave": "square", "freq": 200, "length": 0.1}, {"wave": "square", "freq": 200, "length": 0.1}]})",
        "loud", kRate);
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::fabs(v));
    // The peak must land on 0.99, not merely somewhere below it: the whole sound is scaled down to
    // fit, which a plain cut would not show.
    EXPECT_NEAR(peak, 0.99f, 1e-4);
}

TEST(SoundSynth, BrokenRecipesNameTheKeyAtFault) {
    // Each text is paired with a piece of the message it must raise. The check below searches for
    // that piece, so some entries stop early, as "must lie within" does before the limits.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"parts": [)", "sounds/x.json: not valid JSON"},
        {R"({"parts": []})", "sounds/x.json: parts: expected a list of parts"},
        {R"({"part": []})", "sounds/x.json: top level: unknown key \"part\""},
        {R"({"parts": [{"wave": "sine", "length": 1}]})", "sounds/x.json: parts[0].freq: a tone needs a frequency in Hz"},
        {R"({"parts": [{"wave": "sine", "freq": 440}]})", "sounds/x.json: parts[0].length: a part needs a length in seconds"},
        {R"({"parts": [{"wave": "organ", "freq": 440, "length": 1}]})",
         "sounds/x.json: parts[0].wave: expected sine, square, triangle, saw or noise"},
        {R"({"parts": [{"wave": "sine", "freq": 440, "length": 1, "envelope": {"sustain": 2}}]})",
         "sounds/x.json: parts[0].envelope.sustain: must lie within"},
        {R"({"parts": [{"wave": "sine", "beat": 0.2, "notes": ["A4:1", "Q9:1"]}]})",
         "sounds/x.json: parts[0].notes[1]: \"Q9\" is not a pitch"},
        {R"({"parts": [{"wave": "sine", "beat": 0.2, "notes": ["A4:x"]}]})",
         "sounds/x.json: parts[0].notes[0]: \"A4:x\": the beats after ':' must be a positive number"},
        {R"({"parts": [{"wave": "sine", "notes": ["A4"]}]})", "sounds/x.json: parts[0].beat: a part with notes needs"},
    };
    for (auto& [text, message] : cases) {
        try {
            SoundSynth::Render(text, "sounds/x.json", kRate);
            // Reached only if Render returned normally, so a broken recipe that is accepted counts
            // as a failure.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << "got: " << e.what() << "\nwanted: " << message;
        }
    }
}

} // namespace
} // namespace pt
