// Recording a run's input and playing it back: the same frames of input, taps through the same
// hit-testing, and a malformed file refused with its line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/App.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputReplay.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/TempFolder.hpp"
#include "support/TextFile.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// A world with a stick and a pause button, and a log of everything input said each frame.
class HudRun {
public:
    // Puts the stick at the bottom left and the pause button at the top centre, where the pixel
    // positions used by the tests below expect them on a 1280x720 screen.
    HudRun() {
        Object* canvas = test::MakeCanvas(world.scene());
        test::MakeRect(world.scene(), canvas, "Stick", {40, 40}, {200, 200}, {0, 0}, {0, 0})->Add<Joystick>();
        Object* pause = test::MakeRect(world.scene(), canvas, "Pause", {0, 0}, {100, 100}, {0.5f, 1}, {0.5f, 1});
        pause->Add<Image>();
        // Writes into the newest entry, so clicks belong inside a running Frame; before the first
        // Frame there is no entry and back() would be undefined.
        pause->Add<Button>()->AddClickHandler([this] { frames.back() += " click"; });
    }
    void Frame() {
        // The entry is made before the world runs, so that a click in this frame has a place to
        // go. Afterwards the axes and flags are put in front of it, and a frame with a click ends
        // in " click".
        frames.emplace_back();
        world.Frames(1);
        Input& in = world->input();
        std::ostringstream s;
        for (auto a : kAxisNames) s << a << '=' << in.GetAxis(a) << ' ';
        for (auto b : kButtonNames) s << b << (in.GetButton(b) ? "H" : "") << (in.GetButtonDown(b) ? "D" : "") << (in.GetButtonUp(b) ? "U" : "") << ' ';
        for (Key k : {Key::Back, Key::N, Key::LeftShift})
            s << KeyName(k) << (in.GetKey(k) ? "H" : "") << (in.GetKeyDown(k) ? "D" : "") << (in.GetKeyUp(k) ? "U" : "") << ' ';
        frames.back() = s.str() + frames.back();
    }
    test::World world;
    std::vector<std::string> frames;
};

// Everything a live run can do: scripted values, a stick dragged by a finger, a button pressed by
// a finger and one tapped, keys, look movement, a press and release inside one frame.
void PlayLiveSession(HudRun& r) {
    // Nine frames in all. Calls made between two Frame calls belong to the later one, and the test
    // below counts on that numbering: index 4 holds the finger's click, 5 the quick Eating press
    // and 6 the tap.
    Input& in = r.world->input();
    r.Frame();
    in.SetButton("Jump", true);
    in.SetKey(Key::LeftShift, true);
    r.Frame();
    // The stick covers x 40..240 and y 480..680, so the finger lands on its centre and drags up
    // and to the right.
    in.PointerDown(0, {140, 580});
    in.PointerMove(0, {190, 530});
    in.AddLook(InputSource::Device, {1.25f, -0.5f});
    r.Frame();
    in.SetButton("Jump", false);
    in.PointerMove(0, {140, 480});
    in.PointerDown(1, {640, 50});  // the pause button
    r.Frame();
    // Lifted a few pixels away from the press but still over the button, which spans x 590..690
    // and y 0..100, so it counts as a click.
    in.PointerUp(1, {645, 55});
    in.SetKey(Key::LeftShift, false);
    in.SetKey(Key::Back, true);
    r.Frame();
    in.PointerUp(0, {140, 480});
    in.SetKey(Key::Back, false);
    in.SetButton("Eating", true);
    in.SetButton("Eating", false);
    in.SetAxis("Horizontal", 0.123456789f);
    r.Frame();
    in.Tap({640, 50});
    in.SetKey(Key::N, true);
    r.Frame();
    in.ClearScript();
    // The frame after the clear carries the up edge of N; one more lets it fade, so the recording
    // also covers the return to rest.
    r.Frame();
    r.Frame();
}

TEST(RecordReplay, AReplayedRunSeesTheSameFramesOfInput) {
    test::TempFolder dir("pawtrail-replay");
    auto file = (dir.path() / "run.txt").string();
    std::vector<std::string> live;
    {
        // The inner block destroys the live run, and with it the recording, before the file is
        // replayed. No call here ends the recording by hand, so the file is read after the block
        // closes.
        HudRun r;
        std::string error;
        ASSERT_TRUE(r.world->input().StartRecording(file, error)) << error;
        PlayLiveSession(r);
        live = r.frames;
    }
    // The checks below index into live, so a wrong count has to stop the test here.
    ASSERT_EQ(live.size(), 9u);
    EXPECT_NE(live[4].find("click"), std::string::npos) << "the finger's press lifted over the button";
    EXPECT_NE(live[6].find("click"), std::string::npos) << "the tap";
    EXPECT_NE(live[5].find("EatingHD"), std::string::npos) << "the quick press counted";

    HudRun replayed;
    std::string error;
    ASSERT_TRUE(replayed.world->input().StartReplay(file, error)) << error;
    // No input is fed to this run: its frames must get their buttons, axes and clicks from the
    // file alone. It plays as many frames as were recorded, after which the replay counts as
    // finished.
    for (size_t i = 0; i < live.size(); ++i) replayed.Frame();
    EXPECT_EQ(replayed.frames, live);
    EXPECT_TRUE(replayed.world->input().replayFinished());
}

TEST(RecordReplay, TheFileIsReadableText) {
    test::TempFolder dir("pawtrail-replay");
    auto file = (dir.path() / "run.txt").string();
    {
        HudRun r;
        std::string error;
        ASSERT_TRUE(r.world->input().StartRecording(file, error)) << error;
        Input& in = r.world->input();
        r.Frame();
        in.SetAxis("Vertical", 0.5f);
        in.SetButton("Jump", true);
        r.Frame();
        in.SetButton("Jump", false);
        in.SetKey(Key::LeftShift, true);
        in.Tap({640, 50});
        r.Frame();
    }
    // Buttons, keys and axes get a line when they change. Frames count from 0 and the first had no
    // change, so the axis and Jump stand at frame 1; Vertical stays at 0.5 without another line,
    // and LeftShift gets no release because it was still held. "end 3" is the number of frames,
    // one more than the last frame number, 2.
    EXPECT_EQ(test::ReadText(file),
              "pawtrail-input 1\n"
              "# frame N axis NAME VALUE | frame N button NAME down|up | frame N key NAME down|up | frame N tap X Y\n"
              "screen 1280 720\n"
              "frame 1 axis Vertical 0.5\n"
              "frame 1 button Jump down\n"
              "frame 2 button Jump up\n"
              "frame 2 key LeftShift down\n"
              "frame 2 tap 640 50\n"
              "end 3\n");
}

TEST(RecordReplay, AReplayStandsInForTheLiveDevices) {
    HudRun r;
    std::string error;
    InputReplay parsed;
    test::TempFolder dir("pawtrail-replay");
    auto file = (dir.path() / "r.txt").string();
    // Frame 0 has no line and so plays with nothing pressed, and without a screen line the file is
    // still accepted.
    std::ofstream(file) << "pawtrail-input 1\nframe 1 button Fire1 down\nframe 2 button Fire1 up\nend 4\n";
    ASSERT_TRUE(r.world->input().StartReplay(file, error)) << error;
    Input& in = r.world->input();
    in.FeedButton(InputSource::Device, "Jump", true);   // a key pressed on the keyboard meanwhile
    in.PointerDown(0, {140, 580});                       // and a finger on the stick
    in.PointerMove(0, {240, 580});
    r.Frame();
    EXPECT_FALSE(in.GetButton("Jump"));
    EXPECT_EQ(in.GetAxis("Horizontal"), 0);
    r.Frame();
    EXPECT_TRUE(in.GetButtonDown("Fire1"));
    r.Frame();
    EXPECT_TRUE(in.GetButtonUp("Fire1"));
    // Three of the four frames promised by "end 4" have played; the fourth has no lines but still
    // has to pass.
    EXPECT_FALSE(in.replayFinished());
    r.Frame();
    EXPECT_TRUE(in.replayFinished());
}

// Frames far apart cost only their lines: a change holds until the next one, taps last their own
// frame, and the last frame the limit allows still plays.
TEST(RecordReplay, HoldsEachChangeUntilTheNextAcrossLongGaps) {
    InputReplay r;
    std::string error;
    ASSERT_TRUE(r.Parse("pawtrail-input 1\n"
                        "frame 10 button Jump down\n"
                        "frame 10 tap 5 6\n"
                        "frame 5000000 axis Horizontal -1\n"
                        "frame 20735999 button Jump up\n"
                        "end 20736000\n",
                        "long.txt", error))
        << error;
    // The end may equal the limit: 24 * 3600 * 240 = 20736000.
    EXPECT_EQ(r.frameCount(), kMaxReplayFrames);
    const size_t jump = static_cast<size_t>(Input::ButtonIndex("Jump"));
    const size_t horizontal = static_cast<size_t>(Input::AxisIndex("Horizontal"));
    struct Expect {
        uint64_t frame;
        bool jump;
        float horizontal;
        size_t taps;
    };
    // The frames sit on both sides of each change: Jump is up at 9, down at 10 and still down at
    // 11, while the tap counts at 10 alone. Frame 20736000 is one past the last, and there even
    // the axis, which no line resets, reads 0.
    for (const Expect& e : {Expect{0, false, 0, 0}, Expect{9, false, 0, 0}, Expect{10, true, 0, 1}, Expect{11, true, 0, 0},
                            Expect{4999999, true, 0, 0}, Expect{5000000, true, -1, 0}, Expect{20735998, true, -1, 0},
                            Expect{20735999, false, -1, 0}, Expect{20736000, false, 0, 0}}) {
        const InputFrame f = r.FrameAt(e.frame);
        EXPECT_EQ(f.buttons[jump], e.jump) << "frame " << e.frame;
        EXPECT_EQ(f.axes[horizontal], e.horizontal) << "frame " << e.frame;
        EXPECT_EQ(f.taps.size(), e.taps) << "frame " << e.frame;
    }
}

TEST(RecordReplay, TapsLandOnTheSameButtonOnAnotherScreen) {
    // Recorded at 1280x720 on the pause button's centre; replayed on a 20:9 phone.
    HudRun r;
    // At this size the button is centred on x = 1200, so the recorded x of 640 would miss unless
    // the tap is carried over from the file's screen size.
    r.world->ui().SetScreenSize({2400, 1080});
    test::TempFolder dir("pawtrail-replay");
    auto file = (dir.path() / "r.txt").string();
    std::ofstream(file) << "pawtrail-input 1\nscreen 1280 720\nframe 0 tap 640 50\n";
    std::string error;
    ASSERT_TRUE(r.world->input().StartReplay(file, error)) << error;
    r.Frame();
    EXPECT_NE(r.frames[0].find("click"), std::string::npos);
}

TEST(RecordReplay, TapsLandOnCornerAndOffCentreButtonsOfEveryShape) {
    // A corner button and a dialog button right of and below the middle, tapped at their centres
    // on a 1280x720 recording; the layout moves them differently on a 4:3 tablet and a 19.5:9 phone.
    for (Vec2 screen : {Vec2{1024, 768}, Vec2{800, 600}, Vec2{2340, 1080}, Vec2{2560, 1440}}) {
        test::World world;
        world->ui().SetScreenSize(screen);
        Object* canvas = test::MakeCanvas(world.scene());
        std::string clicks;
        auto button = [&](const char* name, Vec2 at, Vec2 size, Vec2 anchor) {
            Object* o = test::MakeRect(world.scene(), canvas, name, at, size, anchor);
            o->Add<Image>();
            o->Add<Button>()->AddClickHandler([&clicks, name] { clicks += std::string(name) + " "; });
        };
        // At 1280x720 the centres are (1280 - 100, 720 - 100) = (1180, 620) and (640 + 230, 360 +
        // 120) = (870, 480), the first two taps in the file. Canvas y grows upwards and pixel y
        // downwards. The third tap, at (5, 5), meets no button.
        button("Corner", {-100, 100}, {120, 120}, {1, 0});
        button("Dialog", {230, -120}, {220, 70}, {0.5f, 0.5f});
        test::TempFolder dir("pawtrail-replay");
        auto file = (dir.path() / "r.txt").string();
        std::ofstream(file) << "pawtrail-input 1\nscreen 1280 720\nframe 0 tap 1180 620\nframe 1 tap 870 480\nframe 2 tap 5 5\nend 3\n";
        std::string error;
        ASSERT_TRUE(world->input().StartReplay(file, error)) << error;
        world.Frames(3);
        EXPECT_EQ(clicks, "Corner Dialog ") << screen.x << "x" << screen.y;
    }
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

class MalformedReplay : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedReplay, IsRefusedWithItsLine) {
    InputReplay r;
    std::string error;
    EXPECT_FALSE(r.Parse(GetParam().text, "bug.txt", error));
    // The whole message is compared, so a change of wording in the parser must be made here as
    // well.
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedReplay,
    ::testing::Values(
        BadFile{"empty", "", "bug.txt:1: the file is empty; expected the first line 'pawtrail-input 1'"},
        BadFile{"no_header", "frame 1 tap 1 2\n", "bug.txt:1: expected the first line 'pawtrail-input 1', got 'frame 1 tap 1 2'"},
        BadFile{"unknown_axis", "pawtrail-input 1\n# a comment\n\nframe 3 axis Sideways 1\n", "bug.txt:4: unknown axis 'Sideways'"},
        BadFile{"bad_number", "pawtrail-input 1\nframe 3 axis Horizontal fast\n", "bug.txt:2: axis value 'fast' is not a number"},
        BadFile{"unknown_button", "pawtrail-input 1\nframe 3 button Duck down\n", "bug.txt:2: unknown button 'Duck'"},
        BadFile{"bad_state", "pawtrail-input 1\nframe 3 key N pressed\n", "bug.txt:2: expected 'frame N key NAME down' or '... up'"},
        BadFile{"unknown_key", "pawtrail-input 1\nframe 3 key Hyper down\n", "bug.txt:2: unknown key 'Hyper'"},
        BadFile{"frames_backwards", "pawtrail-input 1\nframe 5 tap 1 1\nframe 4 tap 1 1\n", "bug.txt:3: frame 4 comes after frame 5"},
        BadFile{"negative_frame", "pawtrail-input 1\nframe -1 tap 1 1\n", "bug.txt:2: expected 'frame N' with N a whole number of frames"},
        BadFile{"bad_tap", "pawtrail-input 1\nframe 1 tap 1\n", "bug.txt:2: expected 'frame N tap X Y' in screen pixels"},
        BadFile{"unknown_word", "pawtrail-input 1\nwait 3\n", "bug.txt:2: expected 'frame', 'screen' or 'end', got 'wait'"},
        BadFile{"late_screen", "pawtrail-input 1\nframe 0 tap 1 1\nscreen 10 10\n", "bug.txt:3: 'screen' must come before the first frame"},
        BadFile{"bad_screen", "pawtrail-input 1\nscreen 0 720\n", "bug.txt:2: expected 'screen WIDTH HEIGHT' with positive sizes"},
        BadFile{"after_end", "pawtrail-input 1\nend 3\nframe 4 tap 1 1\n", "bug.txt:3: nothing may follow the 'end' line"},
        BadFile{"huge_end", "pawtrail-input 1\nend 1000000000000000000\n",
                "bug.txt:2: 'end 1000000000000000000' is past the longest replay, 20736000 frames (a day at 240 frames a second)"},
        BadFile{"end_past_the_limit", "pawtrail-input 1\nend 20736001\n",
                "bug.txt:2: 'end 20736001' is past the longest replay, 20736000 frames (a day at 240 frames a second)"},
        BadFile{"huge_frame", "pawtrail-input 1\nframe 30000000 button Jump down\n",
                "bug.txt:2: frame 30000000 is past the longest replay, 20736000 frames (a day at 240 frames a second)"},
        BadFile{"frame_overflow", "pawtrail-input 1\nframe 99999999999999999999 tap 1 1\n",
                "bug.txt:2: expected 'frame N' with N a whole number of frames"},
        BadFile{"short_end", "pawtrail-input 1\nframe 4 tap 1 1\nend 4\n", "bug.txt:3: 'end 4' comes before the last frame 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayFlag, AMissingOrBrokenFileRefusesTheRun) {
    test::TempFolder dir("pawtrail-replay");
    auto bad = (dir.path() / "bad.txt").string();
    std::ofstream(bad) << "pawtrail-input 1\nframe 2 button Jump sideways\n";
    CommandLine cl;
    cl.dataDir = (dir.path() / "data").string();
    cl.scene = "Nowhere";
    cl.extra = {{"--replay", bad}};
    std::string error;
    // The expected error is the replay's, so it is reported ahead of anything about the data
    // folder or the scene. RunApp turns the same refusal into a return value of 2.
    EXPECT_EQ(MakeWorld(cl, true, error), nullptr);
    EXPECT_EQ(error, bad + ":2: expected 'frame N button NAME down' or '... up'");
    EXPECT_EQ(RunApp(cl), 2);

    cl.extra = {{"--replay", (dir.path() / "missing.txt").string()}};
    EXPECT_EQ(MakeWorld(cl, true, error), nullptr);
    EXPECT_NE(error.find("missing.txt: cannot read the input replay"), std::string::npos) << error;
}

} // namespace
} // namespace pt
