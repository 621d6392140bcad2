// The audio service's sounds and its record of plays: the sounds a scene's content names are made
// while the scene loads, and a long session's plays keep the record at a fixed size.
#include "engine/audio/Audio.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Checks when sounds are made and what the record of plays keeps. The first test loads a scene,
// waits for the worker by asking for one of its sounds, then deletes the recipe files, so a later
// play succeeds only if its sound was made beforehand. The other tests look at the record itself:
// it holds a fixed number of plays, oldest first, and keeps each source's path as text that does
// not follow the object afterwards. kTone is the short valid recipe the first test writes under
// several names.
constexpr const char* kTone = R"({"parts": [{"wave": "sine", "freq": 440, "length": 0.05}]})";

TEST(AudioSounds, TheSoundsAContentNamesAreMadeWhileItsSceneLoadsNotAtTheirFirstPlay) {
    test::ContentFolder content;
    content.Write("sounds/tone.json", kTone);
    content.Write("sounds/tick.json", kTone);
    content.Write("sounds/bad.json", R"({"parts": [{"wave": "kazoo", "length": 0.1}]})");
    content.Write("sounds/later.json", kTone);
    content.Write("scenes/Yard.json", R"({"objects": [
      {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "tone", "playOnAwake": false}]},
      {"name": "Hidden", "active": false, "components": [{"type": "AudioSource", "clip": "tick", "playOnAwake": false}]},
      {"name": "Broken", "components": [{"type": "AudioSource", "clip": "bad", "playOnAwake": false}]}
    ]})");
    test::World world(content.path());
    // The broken recipe and the deleted one are going to be logged on purpose, so the world is
    // told before anything can report them.
    world.ExpectErrors();
    world.Load("Yard");
    // Counts log entries, not occurrences: the comparison adds 0 or 1, so an entry that holds the
    // file name twice still counts once.
    auto mentions = [&](std::string_view file) {
        int n = 0;
        for (const LogEntry& e : world.log().Entries()) n += e.text.find(file) != std::string::npos;
        return n;
    };
    world.Frames(1);
    // The worker may still be at it: asking for one of its sounds waits for all of them.
    ASSERT_NE(world->audio().FindSound("tone"), nullptr);
    EXPECT_EQ(mentions("sounds/bad.json"), 0) << "a broken recipe is reported when it is played, as before";
    // Had they been left to their first play, these would now be missing.
    for (const char* name : {"tone", "tick", "bad", "later"}) std::filesystem::remove(content.path() / "sounds" / (std::string(name) + ".json"));

    world->Find("Speaker")->Get<AudioSource>()->Play();
    // Shown before it is played, since a source on a hidden object is not on. With playOnAwake
    // false, showing it starts nothing, and the one play counted is the explicit one.
    world->Find("Hidden")->Show();
    world->Find("Hidden")->Get<AudioSource>()->Play();
    ASSERT_EQ(world->audio().PlaysOf("tone").size(), 1u);
    EXPECT_EQ(world->audio().PlaysOf("tick").size(), 1u) << "a hidden object's sound is made too";

    auto* broken = world->Find("Broken")->Get<AudioSource>();
    broken->Play();
    broken->Play();
    EXPECT_TRUE(world->audio().PlaysOf("bad").empty());
    EXPECT_EQ(mentions("sounds/bad.json"), 1) << "named once, at its first play";

    // This recipe was on disk during the load and was deleted after it. The missing-file message
    // therefore shows that the load did not make sounds no component asked for.
    world->Find("Speaker")->Get<AudioSource>()->PlayOneShot("later");
    EXPECT_TRUE(world->audio().PlaysOf("later").empty()) << "one the content never named is read at its first play";
    EXPECT_EQ(world.log().Count("Audio: sounds/later.json: no such sound recipe"), 1);
}

TEST(AudioPlays, ALongSessionKeepsTheLastPlaysInFixedRoomAndCountsThemAll) {
    test::World world;
    Object* source = world->CreateObject("Yard");
    Object* speaker = world->CreateObject("Speaker", source);
    auto* src = speaker->Add<AudioSource>();
    // Not a multiple of kPlaysKept, so a record that reuses its slots ends part-way through them
    // and the order of what it returns is really tested.
    const size_t total = 3 * Audio::kPlaysKept + 5;
    for (size_t i = 0; i < total; ++i) {
        // Sound and volume both follow from i, so the expected record can be worked out again from
        // the index alone: play 151 is a "click" at 0.51.
        src->PlayOneShot(i % 2 ? "click" : "hit", static_cast<float>(i % 100) / 100.0f);
        if (i % 50 == 0) world.Frames(1);  // voices end as they do in play
    }
    EXPECT_EQ(world->audio().playCount(), total);
    const std::vector<PlayRecord> kept = world->audio().plays();
    ASSERT_EQ(kept.size(), Audio::kPlaysKept);
    // Oldest first: the first kept is the play kPlaysKept before the last.
    const size_t first = total - Audio::kPlaysKept;
    // Looks at both ends, the second entry and the middle, where a wrong starting point or a wrong
    // wrap would show.
    for (size_t k : {size_t{0}, size_t{1}, Audio::kPlaysKept / 2, Audio::kPlaysKept - 1}) {
        const size_t i = first + k;
        EXPECT_EQ(kept[k].sound, i % 2 ? "click" : "hit") << k;
        EXPECT_FLOAT_EQ(kept[k].volume, static_cast<float>(i % 100) / 100.0f) << k;
        EXPECT_EQ(kept[k].sourcePath, "Yard/Speaker") << k;
    }
    EXPECT_LE(world->audio().mixer().voiceCount(), 2u * Mixer::kMaxVoices) << "voices past the limit give way";
    // After clearing, the next play must come out at index 0, wherever the writing had got to
    // before.
    world->audio().ClearPlays();
    EXPECT_TRUE(world->audio().plays().empty());
    src->PlayOneShot("hit");
    ASSERT_EQ(world->audio().plays().size(), 1u);
    EXPECT_EQ(world->audio().plays()[0].sound, "hit");
}

TEST(AudioPlays, ASourcePathIsKeptAsItWasAtThePlayAndALongOneIsCut) {
    test::World world;
    Object* deep = world->CreateObject("Levels");
    // Each object becomes the parent of the next. A name has 16 characters and its slash makes 17,
    // so the path is 6 + 20 × 17 = 346 characters long.
    for (int i = 0; i < 20; ++i) deep = world->CreateObject("Level13Creatures", deep);  // 20 × 17 characters
    auto* src = deep->Add<AudioSource>();
    src->PlayOneShot("hit");
    Object* mover = world->CreateObject("Dog");
    auto* bark = mover->Add<AudioSource>();
    bark->PlayOneShot("hit");
    mover->name = "Carcass";  // renamed after its play
    world->Remove(mover);
    // The removed object's handle is read only after a frame has run.
    world.Frames(1);

    const std::vector<PlayRecord> plays = world->audio().plays();
    ASSERT_EQ(plays.size(), 2u);
    const std::string full = deep->Path();
    // Guards the test itself: if kRoom grew to 346 or more, nothing would be cut and the next
    // check would prove nothing.
    ASSERT_GT(full.size(), PathText::kRoom);
    // The cut keeps the front of the path and drops the end.
    EXPECT_EQ(plays[0].sourcePath, std::string_view(full).substr(0, PathText::kRoom));
    EXPECT_EQ(plays[1].sourcePath, "Dog") << "the path at the time of the play, kept past its object";
    EXPECT_FALSE(plays[1].source) << "while its handle empties";
}

} // namespace
} // namespace pt
