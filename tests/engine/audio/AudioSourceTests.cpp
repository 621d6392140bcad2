// Audio sources and the recording backend: every play is recorded with its sound, volume,
// source and game time; a source's clip plays while it is on.
#include "engine/audio/AudioSource.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/Audio.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/store/IntStore.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Plays sounds through AudioSource components in a test world and judges the result from the audio
// service's list of plays rather than from samples. The tests set a source's fields, switch it on
// or tell it to play, and advance the world's clock by hand, so game time and the end of a voice
// can be foreseen. The device test builds its own Scene instead and waits in real time. The volume
// tests open a second world on the first one's data folder, so the stored percents are what links
// the two.
TEST(AudioSource, OneShotsAreRecordedWithVolumeSourceAndGameTime) {
    test::World world;
    Object* gm = world->CreateObject("GameManager");
    auto* src = gm->Add<AudioSource>();
    src->PlayOneShot("hit", 0.7f);
    world.Seconds(0.5);
    src->PlayOneShot("chime", 1.0f);
    src->volume = 0.5f;
    src->PlayOneShot("click", 0.5f);  // the source's volume scales its one-shots
    src->PlayOneShot(SoundRef{}, 1.0f);  // an empty sound does nothing

    const auto& plays = world->audio().plays();
    // Four calls were made, but the one with the empty sound leaves no record, so the indexes
    // below run from 0 to 2 in the order of the calls.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].sound, "hit");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
    EXPECT_EQ(plays[0].source.Get(), gm);
    EXPECT_EQ(plays[0].sourcePath, "GameManager");
    EXPECT_EQ(plays[0].time, 0.0);
    EXPECT_EQ(plays[1].sound, "chime");
    // Game time moves in frames, so the stamp may miss 0.5 by up to a sixtieth of a second.
    EXPECT_NEAR(plays[1].time, 0.5, 1.0 / 60);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.25f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(world->audio().PlaysOf("chime").size(), 1u);
}

TEST(AudioSource, ItsLoopingClipPlaysWhileItIsOn) {
    test::World world;
    Object* music = world->CreateObject("Music");
    auto* src = music->Add<AudioSource>();  // on at once, with no clip yet: nothing plays
    EXPECT_TRUE(world->audio().plays().empty());
    src->clip = "music";
    src->loop = true;
    // The source came on before it had a clip, so it has to go off and on again for playOnAwake,
    // here at its default, to start the music.
    src->SetEnabled(false);
    src->SetEnabled(true);
    ASSERT_EQ(world->audio().plays().size(), 1u);
    EXPECT_TRUE(world->audio().plays()[0].loop);
    world.Seconds(10);  // longer than the tune: it goes round
    EXPECT_TRUE(src->isPlaying());

    src->SetEnabled(false);
    // A frame is run before asking, so the test does not demand that the voice end within the
    // SetEnabled call itself.
    world.Frames(1);
    EXPECT_FALSE(src->isPlaying()) << "switched off";
    music->Hide();
    // Being enabled is not enough: the object must be shown as well. The count therefore stays at
    // 1 here and rises to 2 at Show, with no further call on the source.
    src->SetEnabled(true);
    EXPECT_EQ(world->audio().plays().size(), 1u) << "on a hidden object the source is not on";
    music->Show();
    EXPECT_EQ(world->audio().plays().size(), 2u);
    EXPECT_TRUE(src->isPlaying());
}

TEST(AudioSource, AClipWithoutLoopEndsAndPlayOnAwakeOffWaitsForPlay) {
    test::World world;
    Object* o = world->CreateObject("Kitten");
    // Hidden while it is set up, so that the source first comes on at Show, with its clip and
    // playOnAwake already decided.
    o->Hide();
    auto* src = o->Add<AudioSource>();
    src->clip = "meow";
    src->playOnAwake = false;
    o->Show();
    EXPECT_TRUE(world->audio().plays().empty());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    world.Seconds(1);  // the meow is under a second
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSource, AMissingSoundIsReportedOnceAndNotRecorded) {
    test::World world;
    auto* src = world->CreateObject("o")->Add<AudioSource>();
    // Each of the three calls fails, yet the log must hold the message a single time and the
    // record must stay empty.
    for (int i = 0; i < 3; ++i) src->PlayOneShot("trumpet", 1);
    EXPECT_TRUE(world->audio().plays().empty());
    EXPECT_EQ(world.log().Count("Audio: sounds/trumpet.json: no such sound recipe"), 1);
}

TEST(AudioSource, ComesFromContentAndSurvivesWithItsObject) {
    test::ContentFolder content;
    content.Write("sounds/tone.json", R"({"loop": true, "parts": [{"wave": "sine", "freq": 440, "length": 0.5}]})");
    content.Write("scenes/Menu.json", R"({"objects": [
      {"name": "Music", "keep": true, "components": [{"type": "AudioSource", "clip": "tone", "loop": true, "volume": 0.4}]}
    ]})");
    content.Write("scenes/Other.json", R"({"objects": [{"name": "Thing"}]})");
    test::World world(content.path());
    world.Load("Menu");
    // This pointer is used again after the next scene has loaded, which is only valid because the
    // object is marked "keep" in the content.
    auto* src = world->Find("Music")->Get<AudioSource>();
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(world->audio().plays().size(), 1u);
    EXPECT_FLOAT_EQ(world->audio().plays()[0].volume, 0.4f);
    world.Load("Other");
    // The tone lasts 0.5 seconds, so two seconds would outlast it four times over if it did not
    // loop.
    world.Seconds(2);
    EXPECT_TRUE(src->isPlaying()) << "music kept across a scene load plays on";
    EXPECT_EQ(world->audio().plays().size(), 1u) << "and is not started again";
}

} // namespace
} // namespace pt

namespace pt {
namespace {

TEST(AudioDevice, TheSdlBackendRecordsPlaysAndEndsVoicesLikeTheSilentOne) {
    SceneOptions o;
    o.headless = false;  // SDL's dummy audio driver in the test environment: a device, no sound card
    o.contentFolder = ContentLibrary::DefaultFolder();
    Scene scene(o);
    if (!scene.audio().hasDevice()) GTEST_SKIP() << "no SDL audio device here";
    auto* src = scene.CreateObject("o")->Add<AudioSource>();
    src->clip = "click";
    src->Play();
    src->PlayOneShot("pop", 0.3f);
    // The records are there as soon as the calls return; they do not wait for the device to pull
    // samples.
    ASSERT_EQ(scene.audio().plays().size(), 2u);
    EXPECT_FLOAT_EQ(scene.audio().plays()[1].volume, 0.3f);
    // The device pulls samples on its own thread; the 30 ms click ends within a moment.
    for (int i = 0; i < 200 && src->isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above gives up after 200 × 5 ms, about one second, so a voice that never ends fails
    // here instead of hanging the test.
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioVolumes, AreSavedAsPercentsAndReadBackByTheNextRun) {
    test::World first;
    Audio& audio = first->audio();
    EXPECT_EQ(audio.channelVolume(AudioChannel::Music), 1.0f) << "never set: full volume";
    audio.SetChannelVolume(AudioChannel::Music, 0.3f);
    audio.SetChannelVolume(AudioChannel::Sound, 0.75f);
    // The store holds whole numbers: 0.3 is kept as 30 and 0.75 as 75.
    EXPECT_EQ(first->store().Get(Audio::kMusicVolumeKey), 30);
    EXPECT_EQ(first->store().Get(Audio::kSoundVolumeKey), 75);

    // The first world is still alive here, so its volumes must be readable from the folder without
    // waiting for it to be torn down.
    test::World second{test::WorldOptions{.dataFolder = first.dataFolder()}};
    EXPECT_FLOAT_EQ(second->audio().channelVolume(AudioChannel::Music), 0.3f);
    EXPECT_FLOAT_EQ(second->audio().channelVolume(AudioChannel::Sound), 0.75f);
    EXPECT_TRUE(second.log().Entries().empty());
}

TEST(AudioVolumes, AStoredValueOutOfRangeIsNamedAndClamped) {
    test::World first;
    // Written straight to the store, past SetChannelVolume, to get values in that are no percents.
    first->store().Set(Audio::kMusicVolumeKey, 250);
    first->store().Set(Audio::kSoundVolumeKey, -4);
    test::World second{test::WorldOptions{.dataFolder = first.dataFolder()}};
    // 250 comes down to full volume and -4 comes up to silence, with one log entry for each and
    // the music entry first.
    EXPECT_EQ(second->audio().channelVolume(AudioChannel::Music), 1.0f);
    EXPECT_EQ(second->audio().channelVolume(AudioChannel::Sound), 0.0f);
    ASSERT_EQ(second.log().Entries().size(), 2u);
    EXPECT_NE(second.log().Entries()[0].text.find("MusicVolume 250 is not a percent"), std::string::npos)
        << second.log().Entries()[0].text;
}

TEST(AudioVolumes, AMusicSourcePlaysOnTheMusicChannelAndEverythingElseOnTheSoundChannel) {
    test::World world;
    Object* o = world->CreateObject("Music");
    auto* src = o->Add<AudioSource>();
    // Switched off so that the explicit Play below is what makes the first record.
    src->playOnAwake = false;
    src->clip = SoundRef("music");
    src->loop = true;
    src->music = true;
    src->Play();
    src->PlayOneShot("click", 1);
    const auto& plays = world->audio().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].channel, AudioChannel::Music);
    EXPECT_EQ(plays[1].channel, AudioChannel::Sound) << "a one-shot of a music source is a sound";
}

} // namespace
} // namespace pt
