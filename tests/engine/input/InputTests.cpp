// Named buttons, keys and axes from scripted input: held, pressed and released edges, sampled once
// per frame in the input phase.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// What a component reading one input in its update saw, frame by frame: "held/down/up" as 0/1.
struct EdgeTrace {
    std::vector<std::string> frames;
};

// Reads its input from inside OnUpdate, so a test sees what a component sees: the state sampled
// before components update. Both fields must be set before the first frame, because OnUpdate uses
// them unchecked; trace is borrowed and must outlive the frames run.
class EdgeProbe : public Component {
public:
    std::function<std::string()> read;
    EdgeTrace* trace = nullptr;
    void OnUpdate() override { trace->frames.push_back(read()); }
};

// One fixed place per flag, "-" where it is false: held and pressed in this frame gives "HD-", a
// release gives "--U".
std::string Bits(bool held, bool down, bool up) {
    return std::string(held ? "H" : "-") + (down ? "D" : "-") + (up ? "U" : "-");
}

// Pairs a way to set one input with a way to read its three flags, so the same edge tests serve
// buttons and keys.
struct Named {
    std::string name;
    std::function<void(Input&, bool)> set;
    std::function<std::string(const Input&)> read;
};

// The name is captured by value because both functions are stored in the test parameters and run
// long after this call returns.
Named ButtonCase(const std::string& n) {
    return {n, [n](Input& in, bool held) { in.SetButton(n, held); },
            [n](const Input& in) { return Bits(in.GetButton(n), in.GetButtonDown(n), in.GetButtonUp(n)); }};
}
Named KeyCase(const std::string& n, Key k) {
    return {n, [k](Input& in, bool held) { in.SetKey(k, held); },
            [k](const Input& in) { return Bits(in.GetKey(k), in.GetKeyDown(k), in.GetKeyUp(k)); }};
}

class Edges : public ::testing::TestWithParam<Named> {};

TEST_P(Edges, PressedAndReleasedEachShowInOneFrameOnly) {
    test::World world;
    EdgeTrace trace;
    auto* probe = world->CreateObject("Probe")->Add<EdgeProbe>();
    Input& in = world->input();
    probe->read = [&] { return GetParam().read(in); };
    probe->trace = &trace;

    world.Frames(1);
    GetParam().set(in, true);
    world.Frames(3);
    GetParam().set(in, false);
    world.Frames(2);
    // The first frame runs before the press, the next three hold it and the last two follow the
    // release, which gives three H with one D at their start and one U after them.
    EXPECT_EQ(trace.frames, (std::vector<std::string>{"---", "HD-", "H--", "H--", "--U", "---"}));
}

TEST_P(Edges, APressReleasedBeforeTheFrameStillCountsForOneFrame) {
    test::World world;
    Input& in = world->input();
    world.Frames(1);
    GetParam().set(in, true);
    // Both changes come before any sampling. The press is reported first and the release is put
    // off to the following frame, so a quick tap is not lost.
    GetParam().set(in, false);
    world.Frames(1);
    EXPECT_EQ(GetParam().read(in), "HD-");
    world.Frames(1);
    EXPECT_EQ(GetParam().read(in), "--U");
    world.Frames(1);
    EXPECT_EQ(GetParam().read(in), "---");
}

INSTANTIATE_TEST_SUITE_P(Every, Edges,
                         ::testing::Values(ButtonCase("Jump"), ButtonCase("Sprint"), ButtonCase("Fire1"),
                                           ButtonCase("Fire2"), ButtonCase("Eating"), KeyCase("Back", Key::Back),
                                           KeyCase("N", Key::N), KeyCase("LeftShift", Key::LeftShift)),
                         [](const auto& info) { return info.param.name; });

TEST(Keys, TheBackKeyIsEscapeAndLeftShiftIsCode304) {
    EXPECT_EQ(static_cast<int>(Key::LeftShift), 304);
    test::World world;
    // Escape and Back are one key under two names, so setting one answers for the other.
    world->input().SetKey(Key::Escape, true);
    world.Frames(1);
    EXPECT_TRUE(world->input().GetKey(Key::Back));
    EXPECT_FALSE(world->input().GetKey(Key::N));
    for (Key k : {Key::Back, Key::N, Key::LeftShift, Key::A, Key::Alpha7, Key::UpArrow}) {
        auto back = KeyFromName(KeyName(k));
        // Stops the test on an empty result, since reading *back would then be undefined.
        ASSERT_TRUE(back) << KeyName(k);
        EXPECT_EQ(*back, k);
    }
    EXPECT_EQ(KeyFromName("Escape"), Key::Back);
    EXPECT_FALSE(KeyFromName("Hyper"));
}

TEST(Axes, HoldTheirValueAndTheStrongestSourceWins) {
    test::World world;
    Input& in = world->input();
    in.SetAxis("Horizontal", 0.3f);
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.3f);
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.3f) << "held until changed";
    // Each source keeps its own value and the one furthest from zero wins with its sign: -0.8
    // beats 0.3. Once touch goes back to 0 the scripted 0.3 shows again without being set anew.
    in.Feed(InputSource::Touch, "Horizontal", -0.8f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.3f) << "nothing changes until the next input phase";
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -0.8f);
    in.Feed(InputSource::Touch, "Horizontal", 0);
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.3f);
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0);
}

TEST(Axes, LookMovementCountsForItsFrameOnly) {
    test::World world;
    Input& in = world->input();
    // Look movements within a frame add up, 2 + 1 = 3 and -1 + 0 = -1, and start from zero in the
    // next.
    in.AddLook(InputSource::Device, {2, -1});
    in.AddLook(InputSource::Device, {1, 0});
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -1);
    world.Frames(1);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0);
}

TEST(Names, AnUnknownNameReadsAsNothingAndIsReportedOnce) {
    test::World world;
    Input& in = world->input();
    EXPECT_EQ(in.GetAxis("Horizonal"), 0);
    EXPECT_EQ(in.GetAxis("Horizonal"), 0);
    EXPECT_FALSE(in.GetButtonDown("Fire3"));
    EXPECT_TRUE(world.log().HasFragment("no axis named 'Horizonal'"));
    EXPECT_TRUE(world.log().HasFragment("no button named 'Fire3'"));
    // The name was asked for twice but logged once, so a misspelt name read each frame does not
    // flood the log.
    EXPECT_EQ(world.log().Count("input: there is no axis named 'Horizonal'"), 1);
}

TEST(Names, EveryNameIsTheIdOfItsPlace) {
    // Code feeds and reads by id; names (replays, tests, content) come to the same values.
    test::World world;
    Input& in = world->input();
    for (size_t i = 0; i < kAxisNames.size(); ++i) {
        SCOPED_TRACE(std::string(kAxisNames[i]));
        // The place in the name list is cast to the id, so the list and the enum must keep the
        // same order.
        const auto id = static_cast<InputAxis>(i);
        in.ClearScript();
        in.SetAxis(id, 0.5f);
        world.Frames(1);
        EXPECT_FLOAT_EQ(in.GetAxis(kAxisNames[i]), 0.5f);
        in.SetAxis(kAxisNames[i], -0.25f);
        world.Frames(1);
        EXPECT_FLOAT_EQ(in.GetAxis(id), -0.25f);
    }
    for (size_t i = 0; i < kButtonNames.size(); ++i) {
        SCOPED_TRACE(std::string(kButtonNames[i]));
        const auto id = static_cast<InputButton>(i);
        in.ClearScript();
        world.Frames(1);
        in.SetButton(id, true);
        world.Frames(1);
        EXPECT_TRUE(in.GetButtonDown(kButtonNames[i]));
        in.SetButton(kButtonNames[i], false);
        world.Frames(1);
        EXPECT_TRUE(in.GetButtonUp(id));
    }
    EXPECT_FALSE(world.log().HasFragment("input: there is no")) << "every listed name is known";
}

TEST(ScriptedTap, PressesTheButtonThereInTheNextInputPhase) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    Object* o = test::MakeRect(world.scene(), canvas, "Pause", {0, 0}, {100, 100});
    o->Add<Image>();
    int clicks = 0;
    uint64_t clickFrame = 0;
    o->Add<Button>()->AddClickHandler([&] { ++clicks; clickFrame = world->time().frameCount; });
    // Two frames pass first, so the tap is taken up in the third, the frame number checked below.
    world.Frames(2);
    world->input().Tap({640, 360});
    world->input().Tap({10, 10});  // nothing there
    EXPECT_EQ(clicks, 0);
    world.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickFrame, 3u);
}

TEST(Script, ClearReleasesEverything) {
    test::World world;
    Input& in = world->input();
    in.SetButton("Jump", true);
    in.SetKey(Key::N, true);
    in.SetAxis("Vertical", 1);
    world.Frames(1);
    // Nothing is released by hand: the clear alone has to produce the up edges in the next frame
    // and bring the axis to zero.
    in.ClearScript();
    world.Frames(1);
    EXPECT_TRUE(in.GetButtonUp("Jump"));
    EXPECT_TRUE(in.GetKeyUp(Key::N));
    EXPECT_EQ(in.GetAxis("Vertical"), 0);
}

} // namespace
} // namespace pt
