// The mixer: overlapping one-shots add up and stay in range, voices start and stop without a
// jump, loops go round until stopped.
#include "engine/audio/Mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pt {
namespace {

// Starts short sounds, built in memory, as voices on a Mixer and calls Mix by hand to pull a
// chosen number of frames, with no device involved. Successive Mix calls on one mixer carry on
// from where the last one stopped, so a test can change a volume, stop a voice or pause between
// two calls and compare the buffers. Expected levels are read away from the start and end ramps,
// and are kept small where the limiter is not the subject.
constexpr int kRate = 48000;

// With a level that never changes, any movement in the output must come from a ramp, a volume or
// the limiter.
Sound Constant(float level, size_t frames) {
    Sound s;
    s.sampleRate = kRate;
    s.samples.assign(frames, level);
    return s;
}

// The factor 6.2831853 is a full turn in radians, so at 300 Hz one cycle takes 160 samples.
Sound Sine(float hz, float level, size_t frames) {
    Sound s;
    s.sampleRate = kRate;
    for (size_t i = 0; i < frames; ++i) s.samples.push_back(level * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate));
    return s;
}

// Returns the largest difference between neighbouring samples, which is what is heard as a click.
// It is 0 for fewer than two samples. The first sample has nothing before it to be compared with,
// so the ramp test checks that one separately.
float LargestStep(const std::vector<float>& b) {
    float d = 0;
    for (size_t i = 1; i < b.size(); ++i) d = std::max(d, std::fabs(b[i] - b[i - 1]));
    return d;
}

TEST(Mixer, TwoOverlappingOneShotsAddUpAndStayInRange) {
    Sound a = Constant(0.2f, 4800), b = Constant(0.1f, 2400);
    Mixer m(kRate);
    m.Start(a, 1.0f, false);
    m.Start(b, 0.5f, false);
    // Covers three stretches: both sounds until frame 2400, the first alone until 4800, then
    // silence. The checks below read one frame from each.
    std::vector<float> out(9600);
    m.Mix(out.data(), 9600);
    EXPECT_NEAR(out[1200], 0.2f + 0.05f, 1e-5) << "quiet sums pass the limiter untouched";
    EXPECT_NEAR(out[3600], 0.2f, 1e-5) << "the shorter one has ended";
    EXPECT_EQ(out[6000], 0.0f);
    EXPECT_EQ(m.voiceCount(), 0u) << "finished one-shots are let go";

    // Two loud ones overlapping: limited, never clipped, still louder than one.
    Sound loud = Sine(300, 0.9f, 4800);
    Mixer m2(kRate);
    m2.Start(loud, 1, false);
    // The same sound twice in step would add up to a peak of 1.8 without the limiter.
    m2.Start(loud, 1, false);
    std::vector<float> out2(4800);
    m2.Mix(out2.data(), 4800);
    float peak = 0;
    for (float v : out2) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.9f);
}

TEST(Mixer, ManyVoicesNeverLeaveTheRange) {
    Sound s = Sine(440, 0.8f, 2000);
    Mixer m(kRate);
    // Plainly added, 32 voices at 0.8 could reach 25.6.
    for (int i = 0; i < 32; ++i) m.Start(s, 1, false);
    std::vector<float> out(2000);
    m.Mix(out.data(), 2000);
    for (float v : out) ASSERT_LT(std::fabs(v), 1.0f);
}

TEST(Mixer, StartsAndStopsRampInsteadOfJumping) {
    // A full-scale square wave would click if cut; the ramps keep every step small.
    Sound dc = Constant(0.5f, kRate);
    Mixer m(kRate);
    VoiceId v = m.Start(dc, 1, true);
    std::vector<float> out(2400);
    m.Mix(out.data(), 2400);
    EXPECT_LT(out[0], 0.01f) << "the start fades in";
    EXPECT_NEAR(out[2399], 0.5f, 1e-5);
    m.Stop(v);
    std::vector<float> tail(2400);
    m.Mix(tail.data(), 2400);
    EXPECT_EQ(tail[2399], 0.0f);
    // The largest step a straight ramp from 0 to 0.5 takes when spread over the fade's frames,
    // with one percent added for rounding.
    float rampStep = 0.5f / (Mixer::kFadeSeconds * kRate) * 1.01f;
    EXPECT_LE(LargestStep(out), rampStep);
    EXPECT_LE(LargestStep(tail), rampStep);
    EXPECT_FALSE(m.IsPlaying(v));

    // A one-shot whose own data ends on a high sample still lands on zero.
    Sound abrupt = Constant(0.5f, 1000);
    Mixer m2(kRate);
    m2.Start(abrupt, 1, false);
    std::vector<float> out2(1200);
    m2.Mix(out2.data(), 1200);
    EXPECT_LE(LargestStep(out2), rampStep);
}

TEST(Mixer, LoopsGoRoundUntilStoppedAndVolumesApply) {
    Sound s = Constant(0.4f, 100);
    Mixer m(kRate);
    VoiceId v = m.Start(s, 0.5f, true);
    std::vector<float> out(4800, 0);
    // The last argument is the number of channels. Frame f has its two samples at 2f and 2f + 1,
    // and frame 2000 of a 100-frame sound is already in its 21st round.
    m.Mix(out.data(), 2400, 2);  // stereo: 2400 frames fill 4800 floats
    EXPECT_TRUE(m.IsPlaying(v));
    EXPECT_NEAR(out[2 * 2000], 0.2f, 1e-5);
    EXPECT_EQ(out[2 * 2000], out[2 * 2000 + 1]) << "both channels alike";
    m.SetVolume(v, 1);
    // One channel this time, so only the first 100 floats are written. The new volume must be
    // fully reached by the last of them.
    m.Mix(out.data(), 100);
    EXPECT_NEAR(out[99], 0.4f, 1e-5);
}

TEST(Mixer, SoftLimitIsLinearBelowTheKneeAndBoundedAbove) {
    EXPECT_EQ(Mixer::SoftLimit(0.3f), 0.3f);
    EXPECT_EQ(Mixer::SoftLimit(-Mixer::kKnee), -Mixer::kKnee);
    float prev = 0;
    for (float x = 0; x < 20; x += 0.01f) {
        float y = Mixer::SoftLimit(x);
        ASSERT_LT(y, 1.0f);
        // Equal neighbours are allowed, because close to 1 the curve flattens until a step of 0.01
        // may no longer change a float.
        ASSERT_GE(y, prev) << "rising: louder stays louder";
        prev = y;
    }
    EXPECT_EQ(Mixer::SoftLimit(-3), -Mixer::SoftLimit(3));
}

TEST(Mixer, EachChannelVolumeScalesOnlyItsOwnVoices) {
    Sound music = Constant(0.2f, 4800), click = Constant(0.1f, 4800);
    Mixer m(kRate);
    m.Start(music, 1.0f, true, AudioChannel::Music);
    VoiceId c = m.Start(click, 1.0f, false);
    std::vector<float> out(1000);
    m.Mix(out.data(), 1000);  // past the start ramps
    ASSERT_NEAR(out[999], 0.3f, 1e-5);
    m.SetChannelVolume(AudioChannel::Music, 0.5f);
    m.Mix(out.data(), 100);
    // 0.2 × 0.5 + 0.1 = 0.2. With the sound channel at 0, only the 0.1 of the music is left below.
    EXPECT_NEAR(out[99], 0.2f, 1e-5) << "music at half, the click as it was";
    m.SetChannelVolume(AudioChannel::Sound, 0);
    m.Mix(out.data(), 100);
    EXPECT_NEAR(out[99], 0.1f, 1e-5);
    EXPECT_TRUE(m.IsPlaying(c)) << "a silenced voice still runs its course";
    for (float bad : {-1.0f, 7.0f}) {
        m.SetChannelVolume(AudioChannel::Music, bad);
        EXPECT_GE(m.channelVolume(AudioChannel::Music), 0.0f);
        EXPECT_LE(m.channelVolume(AudioChannel::Music), 1.0f);
    }
}

TEST(Mixer, PausedItIsSilentAndEveryVoiceGoesOnWhereItStopped) {
    Sound ramp;
    ramp.sampleRate = kRate;
    // Each sample's value tells its position, so the output shows exactly where the voice has got
    // to.
    for (int i = 0; i < 4800; ++i) ramp.samples.push_back(static_cast<float>(i) / 48000.0f);
    Mixer m(kRate);
    VoiceId v = m.Start(ramp, 1.0f, false);
    std::vector<float> out(1000);
    m.Mix(out.data(), 1000);
    float last = out[999];
    m.SetPaused(true);
    // Filled with ones, so the zeros expected below must have been written by Mix; a paused mixer
    // may not leave the buffer as it found it.
    std::vector<float> quiet(9600, 1.0f);
    m.Mix(quiet.data(), 4800, 2);
    for (float q : quiet) ASSERT_EQ(q, 0.0f);
    EXPECT_TRUE(m.IsPlaying(v)) << "longer than the sound, and it is still there";
    m.SetPaused(false);
    m.Mix(out.data(), 1);
    // The tolerance is far below one step of the ramp, about 0.00002, so a repeated or skipped
    // sample would fail, as would a new fade-in after the pause.
    EXPECT_NEAR(out[0], last + 1.0f / 48000.0f, 1e-6) << "the next sample after the pause";
}

} // namespace
} // namespace pt
