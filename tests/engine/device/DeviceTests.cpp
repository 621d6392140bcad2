// Opening addresses: recorded headless, handed to the opener program on the desktop with the
// address as one argument, refused unless it is one of the game's store links; and quitting.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "engine/audio/Audio.hpp"
#include "engine/device/Device.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/store/IntStore.hpp"
#include "support/TempFolder.hpp"
#include "support/TextFile.hpp"

namespace pt {
namespace {

// A Device is driven through its Scene: link opening, quitting, window focus and the fullscreen
// choice. A default scene is headless and starts no program, while the options built here make one
// that launches real child processes. Those finish in their own time, so the tests that start them
// poll, stepping the scene and sleeping between looks. Failures are read from the scene's log, and
// what the opener was given from a file its script writes.
SceneOptions Desktop() {
    SceneOptions o;
    o.headless = false;
    return o;
}

// A stand-in for xdg-open that appends each argument it gets, bracketed, to a file.
class FakeOpener {
public:
    // The script has to be complete, closed and executable before any test launches it, so all of
    // that is done here.
    FakeOpener() {
        // The stream is a temporary, closed at the end of this statement, before chmod and any
        // launch; Linux refuses to execute a file still open for writing. The quoted "$@" keeps an
        // argument with spaces whole, and the brackets show where each begins and ends. The "done"
        // line is written last with the argument count, so seeing it means the arguments are all
        // there.
        std::ofstream(program()) << "#!/bin/sh\n"
                                    "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '"
                                 << log().string() << "'; done\n"
                                    "printf 'done %s\\n' \"$#\" >> '"
                                 << log().string() << "'\n";
        ::chmod(program().c_str(), 0755);
    }
    std::filesystem::path program() const { return dir_ / "fake-open"; }
    std::filesystem::path log() const { return dir_ / "args"; }
    // What the opener wrote once `runs` runs have finished, stepping the scene so the device reaps
    // them; empty if they never finish.
    std::string WaitFor(Scene& scene, int runs) const {
        // A thousand rounds with a 10 ms sleep give the child process at least ten seconds before
        // the wait gives up.
        for (int i = 0; i < 1000; ++i) {
            std::string text = test::ReadText(log());
            int done = 0;
            // Each finished run leaves one "done " marker, so counting markers counts runs; the
            // search resumes one character past the last hit.
            for (size_t p = text.find("done "); p != std::string::npos; p = text.find("done ", p + 1)) ++done;
            if (done >= runs) return text;
            scene.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

private:
    // Members are initialized before the constructor body, so the folder already exists when the
    // script is written into it.
    test::TempFolder dir_{"pawtrail-opener"};
};

TEST(DeviceOpenAddress, HeadlessRecordsTheLinkAsGiven) {
    Scene scene;
    EXPECT_TRUE(scene.device().OpenAddress("market://details?id=com.pawtrail.kitten"));
    EXPECT_TRUE(scene.device().OpenAddress("market://search?q=pub:Pawtrail+Games"));
    // The record keeps the market form, in call order, not the web page it maps to.
    EXPECT_EQ(scene.device().openedAddresses(),
              (std::vector<std::string>{"market://details?id=com.pawtrail.kitten", "market://search?q=pub:Pawtrail+Games"}));
    EXPECT_TRUE(scene.log().Entries().empty());
}

TEST(DeviceOpenAddress, ARefusedAddressIsNotRecordedAndTheLogNamesIt) {
    Scene scene;
    EXPECT_FALSE(scene.device().OpenAddress("market://details?id=com.kitten;reboot"));
    // These are a real newline and a real escape byte; the log must show them as the printable
    // text \x0a and \x1b.
    EXPECT_FALSE(scene.device().OpenAddress("https://example.com/\n\x1b[2J"));
    EXPECT_TRUE(scene.device().openedAddresses().empty());
    ASSERT_EQ(scene.log().Entries().size(), 2u);
    EXPECT_EQ(scene.log().Entries()[0].level, LogLevel::Error);
    EXPECT_TRUE(scene.log().HasFragment("'market://details?id=com.kitten;reboot'"));
    // control characters are escaped, so a hostile address cannot rewrite the terminal
    EXPECT_TRUE(scene.log().HasFragment("https://example.com/\\x0a\\x1b[2J")) << scene.log().Entries()[1].text;
}

TEST(DeviceOpenAddress, TheDesktopStartsTheOpenerWithTheWebPageAsOneArgument) {
    FakeOpener opener;
    Scene headless;
    // The headless scene gets the same opener on purpose: had it started anything, its line would
    // turn up in the shared file and break the exact comparison.
    headless.device().SetOpenerProgram(opener.program().string());
    Scene desktop(Desktop());
    desktop.device().SetOpenerProgram(opener.program().string());

    EXPECT_TRUE(headless.device().OpenAddress("market://details?id=com.pawtrail.headless"));
    EXPECT_TRUE(desktop.device().OpenAddress("market://search?q=pub:Pawtrail+Games"));
    EXPECT_EQ(opener.WaitFor(desktop, 1),
              "[https://play.google.com/store/search?q=pub:Pawtrail+Games&c=apps]\ndone 1\n")
        << "one argument, the web page; the headless world started nothing";
    // The opener receives the web page, but the record keeps the address as the game gave it.
    EXPECT_EQ(desktop.device().openedAddresses(), (std::vector<std::string>{"market://search?q=pub:Pawtrail+Games"}));
    EXPECT_FALSE(desktop.log().HasFragment("open address"));
}

TEST(DeviceOpenAddress, AnOpenerThatCannotStartOrFailsIsReported) {
    Scene desktop(Desktop());
    desktop.device().SetOpenerProgram("/nonexistent/xdg-open");
    // A program that cannot be started is known at once, so the call itself returns false.
    EXPECT_FALSE(desktop.device().OpenAddress("market://details?id=com.pawtrail.kitten"));
    EXPECT_TRUE(desktop.log().HasFragment("could not start '/nonexistent/xdg-open'"));

    desktop.device().SetOpenerProgram("false");  // starts, then exits with status 1
    // Starting succeeded, so the call returns true. The bad exit status is learned later, while
    // the scene is stepped, and reaches only the log.
    EXPECT_TRUE(desktop.device().OpenAddress("market://details?id=com.pawtrail.kitten"));
    for (int i = 0; i < 1000 && !desktop.log().HasFragment("exited with status 1"); ++i) {
        desktop.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(desktop.log().HasFragment("'false' exited with status 1"));
}

TEST(DeviceQuit, EndsTheRunAfterTheFrame) {
    Scene scene;
    scene.device().Quit();
    EXPECT_TRUE(scene.quitRequested());
    // Without the request a one-second run would step frames; a count of zero shows that the
    // request is honoured before the first step.
    scene.Run(1.0);
    EXPECT_EQ(scene.time().frameCount, 0u) << "a run asked to quit steps no frame";
}

TEST(DeviceFocus, LosingItPausesAllSoundAndSaysSoForOneFrame) {
    Scene scene;
    Device& device = scene.device();
    scene.Step(1.0f / 60);
    EXPECT_TRUE(device.focused());
    device.SetFocused(false);
    EXPECT_TRUE(scene.audio().paused()) << "at once, not a frame later";
    // Sound stops inside SetFocused, but the flag belongs to a frame: the first step after the
    // loss shows it and the second clears it, so code that polls once a frame sees one loss once.
    scene.Step(1.0f / 60);
    EXPECT_TRUE(device.focusLostThisFrame());
    scene.Step(1.0f / 60);
    EXPECT_FALSE(device.focusLostThisFrame());
    device.SetFocused(false);  // a second report of the same loss is no new loss
    scene.Step(1.0f / 60);
    EXPECT_FALSE(device.focusLostThisFrame());
    device.SetFocused(true);
    EXPECT_FALSE(scene.audio().paused());
    scene.Step(1.0f / 60);
    EXPECT_FALSE(device.focusLostThisFrame());
}

TEST(DeviceFullscreen, TheChoiceIsStoredAndHandedToTheWindow) {
    test::TempFolder data("pawtrail-device");
    {
        // The inner block ends the first scene before the second opens the same folder, so the
        // value read later must come from storage. The folder is declared outside the block to
        // serve both.
        Scene scene;
        scene.SetStore(IntStore::Open(data.path(), scene.log()));
        Device& device = scene.device();
        EXPECT_FALSE(device.fullscreen());
        EXPECT_FALSE(device.hasWindow());
        device.SetFullscreen(true);  // headless: only remembered
        EXPECT_TRUE(device.fullscreen());
        std::vector<bool> asked;
        // Attaching the handler does not replay the current state: fullscreen is already on, yet
        // the first value heard is the false set next.
        device.SetFullscreenHandler([&](bool on) { asked.push_back(on); });
        device.SetFullscreen(false);
        device.SetFullscreen(true);
        EXPECT_EQ(asked, (std::vector<bool>{false, true}));
        // The handler refers to a local vector that is destroyed before the scene, so it is
        // detached first.
        device.SetFullscreenHandler({});
    }
    Scene again;
    again.SetStore(IntStore::Open(data.path(), again.log()));
    EXPECT_TRUE(again.device().fullscreen()) << "remembered across runs";
}

} // namespace
} // namespace pt
