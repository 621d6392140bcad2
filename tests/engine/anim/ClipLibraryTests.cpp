// Reading clip files: the format's errors name the file and the key, and a broken file spoils
// only itself.
#include "engine/anim/ClipLibrary.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "AnimTestContent.hpp"
#include "engine/content/ContentLibrary.hpp"

namespace pt {
namespace {

// One faulty clip file and the error it must give. The text is a complete file, not a fragment,
// because it goes to the parser as it stands.
struct BadCase {
    const char* text;
    const char* message;  // the whole error after "clips/bad.json: "
};

// Each case goes through ParseFile alone, with no world or folder, so a failure here points at the
// parser and not at file lookup or logging.
TEST(ClipLibrary, BrokenFilesNameTheKeyAtFault) {
    // Messages locate a fault by index until a name is known, then by name: a clip without a name
    // is clips[0], one with a name is clip 'walk'. Indices count from 0, so rotation[1] is the
    // second key, and position[0][1] is the value half of the first key, after its time. Several
    // set-ups list states for which the file has no clip, yet the error expected is a different
    // one, so a missing clip must not be what stops the parse.
    const BadCase cases[] = {
        {R"({"clips": [{"name": "a", "length": 1,)", "not valid JSON"},
        {R"({"clip": []})", "top level: unknown key \"clip\""},
        {R"({"clips": [{"length": 1}]})", "clips[0].name: a clip needs a name"},
        {R"({"clips": [{"name": "walk"}]})", "clip 'walk'.length: a clip needs a length in seconds"},
        {R"({"clips": [{"name": "walk", "length": 1, "loop": 1}]})", "clip 'walk'.loop: expected true or false"},
        {R"({"clips": [{"name": "walk", "length": 1, "tracks": [{"part": "Leg", "rotation": [[0, [0, 0, 0]], [0, [1, 0, 0]]]}]}]})",
         "clip 'walk'.tracks[0].rotation[1]: key times must increase"},
        {R"({"clips": [{"name": "walk", "length": 1, "tracks": [{"part": "Leg", "position": [[0, [0, 0]]]}]}]})",
         "clip 'walk'.tracks[0].position[0][1]: expected [x, y, z]"},
        {R"({"clips": [{"name": "walk", "length": 1, "tracks": [{"part": "Leg", "position": [[0, [0, 0, 0]]], "scale": [[0, [1, 1, 1]]]}]}]})",
         "clip 'walk'.tracks[0]: a track animates exactly one of \"position\", \"rotation\", \"scale\""},
        {R"({"clips": [{"name": "walk", "length": 1, "events": [{"time": 2, "op": "Step"}]}]})",
         "clip 'walk'.events[0].time: must lie within the clip's length"},
        {R"({"clips": [{"name": "walk", "length": 1, "events": [{"time": 0.5}]}]})",
         "clip 'walk'.events[0].op: an event needs an operation name"},
        {R"({"animators": [{"name": "K", "states": ["idle"], "transitions": [{"from": "idle", "to": "walk", "when": {"walk": true}}]}]})",
         "animator 'K'.transitions[0].to: no state 'walk'"},
        {R"({"animators": [{"name": "K", "states": ["idle", "walk"], "transitions": [{"from": "idle", "to": "walk"}]}]})",
         "animator 'K'.transitions[0]: a transition needs \"when\" or \"exitTime\""},
        {R"({"animators": [{"name": "K", "states": ["idle", "walk"], "parameters": {"walk": false}, "transitions": [{"from": "idle", "to": "walk", "when": {"wlak": true}}]}]})",
         "animator 'K'.transitions[0].when.wlak: the set-up declares no parameter 'wlak'"},
        {R"({"animators": [{"name": "K", "states": ["idle"], "parameters": {"walk": "yes"}}]})",
         "animator 'K'.parameters.walk: expected true or false (a bool parameter) or a number (a float one)"},
        // A state's speed follows a float parameter the set-up declares.
        {R"({"animators": [{"name": "K", "states": [{"name": "walk", "speedParameter": "rate"}], "parameters": {"rtae": 1}}]})",
         "animator 'K'.states[0].speedParameter: the set-up declares no parameter 'rate'"},
        {R"({"animators": [{"name": "K", "states": [{"name": "walk", "speedParameter": "walk"}], "parameters": {"walk": false}}]})",
         "animator 'K'.states[0].speedParameter: 'walk' is a bool parameter; a speed needs a float one"},
        {R"({"animators": [{"name": "K", "states": [{"name": "walk", "speedParameter": 2}], "parameters": {"rate": 1}}]})",
         "animator 'K'.states[0].speedParameter: expected the name of a float parameter"},
        // A transition tests a bool against true or false, a float against a bound.
        {R"({"animators": [{"name": "K", "states": ["idle", "run"], "parameters": {"speed": 0}, "transitions": [{"from": "idle", "to": "run", "when": {"speed": true}}]}]})",
         "animator 'K'.transitions[0].when.speed: 'speed' is a float parameter: expected {\"greater\": number} or {\"less\": number}"},
        {R"({"animators": [{"name": "K", "states": ["idle", "run"], "parameters": {"speed": 0}, "transitions": [{"from": "idle", "to": "run", "when": {"speed": {"above": 3}}}]}]})",
         "animator 'K'.transitions[0].when.speed: 'speed' is a float parameter: expected {\"greater\": number} or {\"less\": number}"},
        {R"({"animators": [{"name": "K", "states": ["idle", "run"], "parameters": {"speed": 0}, "transitions": [{"from": "idle", "to": "run", "when": {"speed": {"greater": "3"}}}]}]})",
         "animator 'K'.transitions[0].when.speed.greater: expected a number"},
        {R"({"animators": [{"name": "K", "states": ["idle", "run"], "parameters": {"run": false}, "transitions": [{"from": "idle", "to": "run", "when": {"run": {"greater": 0}}}]}]})",
         "animator 'K'.transitions[0].when.run: 'run' is a bool parameter: expected true or false"},
        {R"({"animators": [{"name": "K", "states": ["idle", "idle"]}]})", "animator 'K'.states[1]: state 'idle' is listed twice"},
        {R"({"animators": [{"name": "K", "states": ["idle"], "default": "run"}]})",
         "animator 'K'.default: expected the name of one of its states"},
    };
    // The checks in this loop are non-fatal, so one wrong message does not hide the cases after
    // it.
    for (const BadCase& c : cases) {
        // Fresh lists for each case, so whatever a failed parse left behind cannot reach the next
        // one.
        std::vector<std::unique_ptr<Clip>> clips;
        std::vector<std::unique_ptr<AnimatorController>> setups;
        try {
            ClipLibrary::ParseFile(c.text, "clips/bad.json", clips, setups);
            // Reached only if ParseFile returns normally, which means the faulty text was
            // accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: the message has to begin with the file name that was passed in.
            EXPECT_EQ(msg.rfind("clips/bad.json: ", 0), 0u) << msg;
            // A substring search, so the parser may add detail around the expected words, such as
            // where the JSON broke off.
            EXPECT_NE(msg.find(c.message), std::string::npos) << "got: " << msg << "\nwanted: " << c.message;
        }
    }
}

// Parses the shared test text and checks the resulting structures directly, without playing
// anything. Clips and set-ups are expected in the order the file lists them, which is why they can
// be picked by index.
TEST(ClipLibrary, ReadsKeysAndSortsEvents) {
    std::vector<std::unique_ptr<Clip>> clips;
    std::vector<std::unique_ptr<AnimatorController>> setups;
    ClipLibrary::ParseFile(test::kTestClips, "clips/test.json", clips, setups);
    // Fatal on a mismatch, because the lines below index into the list and would read past its end
    // if it were short.
    ASSERT_EQ(clips.size(), 8u);
    const Clip& tick = *clips[4];
    // Only bob sets "relative"; sway leaves it out and must come out false.
    EXPECT_TRUE(clips[6]->relative);
    EXPECT_FALSE(clips[0]->relative);
    ASSERT_EQ(tick.events.size(), 2u);
    // The file lists Tock at 0.25 first and Tick at 0 second, so finding Tick at index 0 proves
    // the sort.
    EXPECT_EQ(tick.events[0].op, "Tick") << "events are kept in time order";
    const ClipTrack& sway = clips[0]->tracks[0];
    EXPECT_EQ(sway.SampleVec(-1), (Vec3{0, 0, 0})) << "the first key holds before it";
    // Keys at 0 and 1 hold x = 0 and x = 1, so halfway gives x = 0.5. These values are exact in
    // binary floating point, so plain equality works.
    EXPECT_EQ(sway.SampleVec(0.5f), (Vec3{0.5f, 0, 0}));
    EXPECT_EQ(sway.SampleVec(3), (Vec3{1, 0, 0})) << "the last key holds after it";
    // Halfway between 0 and 90 degrees about y is 45. Passing through a rotation and back to
    // angles brings rounding, hence the tolerance.
    EXPECT_NEAR(clips[3]->tracks[0].SampleRot(0.5f).EulerAngles().y, 45, 1e-3);
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[0]->transitions.size(), 6u);
    // The sixth Walker transition, attack to idle, is the one that leaves by exit time instead of
    // by a parameter.
    EXPECT_EQ(setups[0]->transitions[5].exitTime, 1);
    // Names are bound to ids as the file is read.
    const AnimatorController& strider = *setups[1];
    // Ids serve as indices into this list. They are looked up by name below, so the test does not
    // depend on the order in which the parameters were stored.
    ASSERT_EQ(strider.parameters.size(), 2u);
    const int pace = strider.ParameterId("pace"), moving = strider.ParameterId("moving");
    ASSERT_GE(pace, 0);
    ASSERT_GE(moving, 0);
    EXPECT_EQ(strider.parameters[pace].type, ParameterType::Float);
    // The number 1 in the file both makes pace a float parameter and gives its starting value;
    // moving, declared as false, becomes a bool.
    EXPECT_EQ(strider.parameters[pace].initial, 1);
    EXPECT_EQ(strider.parameters[moving].type, ParameterType::Bool);
    EXPECT_EQ(strider.states[1].speedParameterId, pace);
    // The state stand names no speed parameter, and -1 marks that.
    EXPECT_EQ(strider.states[0].speedParameterId, -1);
    // Strider's second transition, stride to dash, has the single condition that pace is greater
    // than 3.
    const AnimatorCondition& faster = strider.transitions[1].when[0];
    EXPECT_EQ(faster.parameter, pace);
    EXPECT_EQ(faster.test, AnimatorCondition::Test::Greater);
    EXPECT_EQ(faster.value, 3);
}

// Asked for directly, the library reads the folder itself; in a world whose scene was read, it
// takes the files as the scene reader read them for its checks (each file is parsed once), here
// shown by the files being gone by the time it is asked. Either way the same clips, the same
// messages, each once.
TEST(ClipLibrary, ABrokenFileSpoilsOnlyItselfAndIsReportedOnce) {
    // The folder is built anew on each pass, since the second pass deletes its clips.
    for (bool afterAScene : {false, true}) {
        SCOPED_TRACE(afterAScene ? "taken from the scene reader" : "read by the library");
        test::ContentFolder content;
        content.Write("clips/good.json", test::kTestClips);
        content.Write("clips/broken.json", R"({"clips": [{"name": "limp", "length": -1}]})");
        // Defines sway a second time, with length 2 where good.json has 1, so the length found
        // later tells which file won.
        content.Write("clips/twin.json", R"({"clips": [{"name": "sway", "length": 2}]})");
        content.Write("scenes/S.json", R"({"objects": [{"name": "A"}]})");
        test::World world(content.path());
        if (afterAScene) {
            world.Load("S");
            // Deleted after the scene has loaded and before the library is first asked for, so the
            // clips found below can only come from what was already read.
            std::filesystem::remove_all(content.path() / "clips");
        }
        auto& lib = world->GetService<ClipLibrary>();
        EXPECT_EQ(lib.FindClip("limp"), nullptr);
        // Fatal, because the next line dereferences the result.
        ASSERT_NE(lib.FindClip("sway"), nullptr);
        EXPECT_EQ(lib.FindClip("sway")->length, 1) << "the first file in name order keeps the name";
        // Compares pointers, not contents: the state must refer to the very clip the library hands
        // out.
        EXPECT_EQ(lib.FindController("Walker")->FindState("walk")->clip, lib.FindClip("sway"));
        // One error for the negative length and one for the duplicate name; good.json adds none.
        EXPECT_EQ(lib.errors().size(), 2u);
        // Counted after several lookups, so a library that reported again on each request would
        // fail here.
        EXPECT_EQ(world.log().Count("clips/broken.json: clip 'limp'.length: cannot be negative"), 1);
        EXPECT_EQ(world.log().Count("clips/twin.json: clip 'sway' is already defined in clips/good.json"), 1);
    }
    // The content check names the broken file from the content folder.
    test::ContentFolder content;
    content.Write("clips/broken.json", R"({"clips": [{"name": "limp", "length": -1}]})");
    ContentLibrary library(content.path());
    const std::vector<std::string> errors = library.CheckAll();
    // Stops before errors[0] is read from an empty list.
    ASSERT_FALSE(errors.empty());
    // Here the path starts with "content/", unlike the logged messages above. Only the first entry
    // is compared, so further errors would not fail the test.
    EXPECT_EQ(errors[0], "content/clips/broken.json: clip 'limp'.length: cannot be negative");
}

} // namespace
} // namespace pt
