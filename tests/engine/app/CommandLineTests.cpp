// The executable's flags, and the headless loop run end to end as a separate process.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/CommandLine.hpp"
#include "engine/render/Bitmap.hpp"
#include "support/RunGame.hpp"
#include "support/TempFolder.hpp"

namespace pt {
namespace {

// The flags are spread over several parses because some exclude each other or need a partner:
// --fullscreen is refused with --headless, and --no-ui is refused without --screenshot, so one
// command line cannot carry them all.
TEST(CommandLine, ReadsEveryFlag) {
    std::string error;
    auto cl = ParseCommandLine({"--headless", "--scene", "MainScene", "--seconds", "2.5", "--data-dir", "/tmp/d", "--set", "Level=3",
                                "--set", "TotalMoney=-7", "--dump-store", "--replay", "r.txt", "--developer", "--autoplay"},
                               error);
    // An assertion and not an expectation, since the lines below dereference the result and a
    // refused command line gives nothing to dereference.
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->scene, "MainScene");
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    // Each --set adds a pair, kept in the order given. The value is signed: the minus in
    // TotalMoney=-7 belongs to the number.
    EXPECT_EQ(cl->sets, (std::vector<std::pair<std::string, int32_t>>{{"Level", 3}, {"TotalMoney", -7}}));
    EXPECT_TRUE(cl->dumpStore);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_TRUE(cl->developer);
    EXPECT_FALSE(cl->fullscreen);
    auto windowed = ParseCommandLine({"--fullscreen"}, error);
    ASSERT_TRUE(windowed) << error;
    EXPECT_TRUE(windowed->fullscreen);
    // Flags without a field of their own are looked up by their full name, dashes included. The
    // lookup has to be tested before it is dereferenced, as a flag that was not given has no
    // value.
    ASSERT_TRUE(cl->Extra("--replay"));
    EXPECT_EQ(*cl->Extra("--replay"), "r.txt");
    EXPECT_FALSE(cl->noUi);
    auto picture = ParseCommandLine({"--screenshot", "a.png", "--no-ui"}, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_TRUE(picture->noUi);
    EXPECT_FALSE(picture->safeArea);
    auto notched = ParseCommandLine({"--headless", "--safe-area", "132,0,44,63"}, error);
    ASSERT_TRUE(notched) << error;
    // The four numbers keep the order of the flag: left 132, top 0, right 44, bottom 63.
    EXPECT_EQ(notched->safeArea, (std::array<int, 4>{132, 0, 44, 63}));
}

// Both ends of each range belong to it; the refusals just outside (86400.5, 0.00001, 1.5, 15 and
// 8193) are in the next test.
TEST(CommandLine, AcceptsTheEdgesOfEachRange) {
    std::string error;
    auto cl = ParseCommandLine({"--headless", "--seconds", "86400", "--frame-time", "0.0001", "--size", "16x8192"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_DOUBLE_EQ(*cl->seconds, 86400);
    EXPECT_FLOAT_EQ(cl->frameTime, 0.0001f);
    int w = 0, h = 0;
    // The size stays text in the parsed result, and whoever needs it turns it into numbers with
    // ParseSize.
    ASSERT_TRUE(ParseSize(*cl->Extra("--size"), w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8192);
    // A repeated flag is no error and the last one wins: 0 is read and accepted first, then .5
    // replaces it. The same line covers the lowest --seconds, the highest --frame-time and a
    // decimal without a leading digit.
    cl = ParseCommandLine({"--headless", "--seconds", "0", "--frame-time", "1", "--seconds", ".5"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_DOUBLE_EQ(*cl->seconds, 0.5);
    EXPECT_FLOAT_EQ(cl->frameTime, 1.0f);
}

// The messages are compared whole, so a change to any wording, range or example in the parser has
// to be made here too.
TEST(CommandLine, RefusesBadFlagsWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Form is checked before range, and each has its own message. 1e3 and 1e-30 fail on form
    // because exponents are not taken, while 1000000000000 is well formed and fails only as more
    // than a day. 0x10x720 guards against reading hexadecimal: 0x10 would be 16, a width within
    // the range. 15 and 8193 lie one step outside the size limits, and 99999999999 does not fit in
    // 32 bits.
    const Case cases[] = {
        {{"--sceen", "X"}, "unknown flag '--sceen' (see --help)"},
        {{"--scene"}, "--scene needs a value"},
        {{"--seconds", "soon"}, "--seconds: 'soon' is not a decimal number of seconds"},
        {{"--seconds", "-1"}, "--seconds: '-1' is not a decimal number of seconds"},
        {{"--seconds", "0x10"}, "--seconds: '0x10' is not a decimal number of seconds"},
        {{"--seconds", "1e3"}, "--seconds: '1e3' is not a decimal number of seconds"},
        {{"--seconds", "inf"}, "--seconds: 'inf' is not a decimal number of seconds"},
        {{"--seconds", ""}, "--seconds: '' is not a decimal number of seconds"},
        {{"--seconds", "1.2.3"}, "--seconds: '1.2.3' is not a decimal number of seconds"},
        {{"--seconds", "1000000000000"}, "--seconds: '1000000000000' is more than a day (86400 seconds)"},
        {{"--seconds", "86400.5"}, "--seconds: '86400.5' is more than a day (86400 seconds)"},
        {{"--frame-time", "1e-30"}, "--frame-time: '1e-30' is not a decimal number of seconds"},
        {{"--frame-time", "0.00001"}, "--frame-time: '0.00001' is not between 0.0001 and 1 seconds"},
        {{"--frame-time", "0"}, "--frame-time: '0' is not between 0.0001 and 1 seconds"},
        {{"--frame-time", "1.5"}, "--frame-time: '1.5' is not between 0.0001 and 1 seconds"},
        {{"--size", "15x720"}, "--size: '15x720' is not WIDTHxHEIGHT with each side from 16 to 8192, for example 1280x720"},
        {{"--size", "1280x8193"}, "--size: '1280x8193' is not WIDTHxHEIGHT with each side from 16 to 8192, for example 1280x720"},
        {{"--size", "0x10x720"}, "--size: '0x10x720' is not WIDTHxHEIGHT with each side from 16 to 8192, for example 1280x720"},
        {{"--size", "+640x480"}, "--size: '+640x480' is not WIDTHxHEIGHT with each side from 16 to 8192, for example 1280x720"},
        {{"--size", "640x"}, "--size: '640x' is not WIDTHxHEIGHT with each side from 16 to 8192, for example 1280x720"},
        {{"--data-dir", ""}, "--data-dir: the folder name is empty"},
        {{"--safe-area", "88,0,88"}, "--safe-area: '88,0,88' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0"},
        {{"--safe-area", "88,0,88,0,1"}, "--safe-area: '88,0,88,0,1' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0"},
        {{"--safe-area", "-8,0,0,0"}, "--safe-area: '-8,0,0,0' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0"},
        {{"--safe-area", "8,,0,0"}, "--safe-area: '8,,0,0' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0"},
        {{"--safe-area", "8.5,0,0,0"}, "--safe-area: '8.5,0,0,0' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0"},
        {{"--safe-area", "9000,0,0,0"}, "--safe-area: '9000,0,0,0' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0"},
        {{"--set", "Level"}, "--set: 'Level' is not KEY=VALUE with a whole number between -2147483648 and 2147483647"},
        {{"--set", "Level=99999999999"}, "--set: 'Level=99999999999' is not KEY=VALUE with a whole number between -2147483648 and 2147483647"},
        {{"--set", "=3"}, "--set: '=3' is not KEY=VALUE with a whole number between -2147483648 and 2147483647"},
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so a message left by the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error));
        EXPECT_EQ(error, c.message);
    }
}

// These flags are known and nearly all well formed; what is refused is the combination, so that a
// flag without effect in the chosen mode is not dropped silently.
TEST(CommandLine, RefusesFlagsTheModeWouldIgnore) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // --list-components stands first in one case and last in another, because the outcome must not
    // depend on the order of the flags. In the case of --headless with a bare --follow the mode is
    // right, so the missing value is what gets reported.
    const Case cases[] = {
        {{"--list-components", "--dump-store"},
         "--list-components prints the component tables and runs nothing; it cannot be combined with --dump-store"},
        {{"--screenshot", "a.png", "--list-components"},
         "--list-components prints the component tables and runs nothing; it cannot be combined with --screenshot"},
        {{"--list-components", "--headless"},
         "--list-components prints the component tables and runs nothing; it cannot be combined with --headless"},
        {{"--frame-time", "0.02"}, "--frame-time needs --headless, --screenshot or --replay (a window steps by the clock)"},
        {{"--headless", "--fullscreen"}, "--fullscreen needs a window; it cannot be combined with --headless"},
        {{"--follow", "Levels/Level04/Watcher"}, "--follow prints positions from a headless run; it needs --headless"},
        {{"--headless", "--follow"}, "--follow needs a value"},
        {{"--start-times", "--scene", "MainScene"}, "--start-times prints the times of a headless start; it needs --headless"},
        {{"--fullscreen", "--screenshot", "a.png"}, "--fullscreen needs a window; it cannot be combined with --screenshot"},
        {{"--headless", "--no-ui"}, "--no-ui needs --screenshot (it leaves the screen's controls and texts out of the picture)"},
        {{"--no-ui"}, "--no-ui needs --screenshot (it leaves the screen's controls and texts out of the picture)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
    // The same flags in a mode that uses them are taken; --help wins over anything.
    const std::vector<std::string> fine[] = {
        {"--headless", "--frame-time", "0.02", "--size", "800x600", "--dump-store"},
        {"--screenshot", "a.png", "--frame-time", "0.02", "--dump-store"},
        {"--replay", "r.txt", "--frame-time", "0.02"},
        {"--list-components"},
        {"--help", "--list-components", "--dump-store"},
    };
    for (const auto& args : fine) {
        std::string error;
        EXPECT_TRUE(ParseCommandLine(args, error)) << error;
    }
}

using test::RunGame;
using test::RunResult;

TEST(HeadlessLoop, SetsKeysRunsTheSceneAndDumpsTheStore) {
    // A fresh folder means an empty store, which the exact dump below relies on.
    test::TempFolder data;
    auto r = RunGame("--headless --scene MainMenu --seconds 0.5 --data-dir " + data.path().string() +
                     " --set Level=3 --set TotalMoney=50 --dump-store");
    EXPECT_EQ(r.code, 0) << r.out;
    // The braces are part of the text looked for, so a third key in the store would fail this as
    // surely as a wrong value.
    EXPECT_NE(r.out.find("{\"Level\":3,\"TotalMoney\":50}"), std::string::npos) << r.out;
    // The values were stored for real: a second run sees them.
    auto again = RunGame("--headless --scene MainMenu --seconds 0 --data-dir " + data.path().string() + " --dump-store");
    // This run is given no --set, so the 50 can only have come from the data folder the first run
    // left behind.
    EXPECT_NE(again.out.find("\"TotalMoney\":50"), std::string::npos) << again.out;
}

// The executable installs the autopilot: headless, it wins level 12 and stores the win by itself.
TEST(HeadlessLoop, AutoplayWinsALevelByItself) {
    test::TempFolder data;
    auto r = RunGame("--headless --autoplay --scene MainScene --seconds 30 --data-dir " + data.path().string() +
                     " --set Level=12 --set SavedLevel=12 --dump-store");
    EXPECT_EQ(r.code, 0) << r.out;
    // The run starts with both level keys at 12 and no money set. The win moves both keys to 13
    // and adds a TotalMoney of 200.
    EXPECT_NE(r.out.find("{\"Level\":13,\"SavedLevel\":13,\"TotalMoney\":200}"), std::string::npos) << r.out;
}

// --start-times: one line for each phase of the start, in order, that add up to the total; the
// models read on the way are kept in the cache folder.
TEST(HeadlessLoop, StartTimesGiveEveryPhaseOnce) {
    // The cache gets an empty folder of its own, so models found there at the end were written by
    // this run and not by an earlier one.
    test::TempFolder data, cache;
    auto r = RunGame("--headless --scene MainScene --seconds 0.1 --start-times --data-dir " + data.path().string(),
                     "PAWTRAIL_CACHE_DIR=" + cache.path().string());
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::pair<std::string, double>> lines;
    std::istringstream in(r.out);
    // Reads the output word by word and skips everything up to the word "start", then takes a name
    // and a number. If the number cannot be read, the stream stays failed and the loop ends, which
    // leaves the list short for the size check below to catch.
    for (std::string word, name; in >> word;) {
        double ms = -1;
        if (word == "start" && in >> name >> ms) lines.emplace_back(name, ms);
    }
    const std::vector<std::string> order = {"clock", "components", "world", "read", "build", "build.models", "frame", "total"};
    // Has to stop the test on a mismatch, because the loop and the checks after it index into the
    // lines by position.
    ASSERT_EQ(lines.size(), order.size()) << r.out;
    double phases = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(lines[i].first, order[i]);
        EXPECT_GE(lines[i].second, 0) << lines[i].first;
        // Sums only the phases that make up the total. The first entry, clock, and the total
        // itself are left out, and so is build.models, whose time is already inside build. With
        // components 5, world 10, read 20, build 40 (models 30 of it) and frame 5 the sum is 80;
        // counting the models again would give 110.
        if (i > 0 && i + 1 < order.size() && order[i] != "build.models") phases += lines[i].second;
    }
    EXPECT_NEAR(lines.back().second, phases, 0.01) << r.out;
    // Positions 5 and 4 are build.models and build in the order above.
    EXPECT_LE(lines[5].second, lines[4].second) << "the models are a part of the build";
    EXPECT_FALSE(std::filesystem::is_empty(cache / "models")) << "no model was cached";
}

// A headless run opens no window, GL context or sound device, so it loads none of their libraries
// (Debian's SDL2 alone brings some forty); a picture loads them when it opens its surface. Read
// from the dynamic loader's own trace of the files it maps.
TEST(HeadlessLoop, LoadsTheWindowLibrariesOnlyForAWindowOrAPicture) {
    test::TempFolder data;
    // LD_DEBUG=files makes the glibc loader report each library it loads. It writes to standard
    // error by default, so the output gathered by RunGame has to include that.
    auto headless = RunGame("--headless --scene MainMenu --seconds 0.1 --data-dir " + data.path().string(), "LD_DEBUG=files");
    ASSERT_EQ(headless.code, 0) << headless.out;
    // The control for the checks below: with no trace at all, every "not found" would pass. SQLite
    // is a library the headless run does load.
    ASSERT_NE(headless.out.find("file=libsqlite3"), std::string::npos) << "no trace from the loader:\n" << headless.out;
    // The names carry no version suffix, so a match does not depend on which version is installed.
    for (const char* library : {"libSDL2", "libGLESv2", "libGLdispatch", "libEGL", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_EQ(headless.out.find(library), std::string::npos) << library << " was loaded by a headless run";

    const std::string png = (data.path() / "shot.png").string();
    auto picture = RunGame("--screenshot " + png + " --scene MainMenu --seconds 0.1 --size 160x90 --data-dir " + data.path().string(),
                           "LD_DEBUG=files");
    ASSERT_EQ(picture.code, 0) << picture.out;
    // The other half of the proof: the same search finds SDL2 once a picture is asked for.
    EXPECT_NE(picture.out.find("file=libSDL2"), std::string::npos) << "the picture did not load SDL2";
    EXPECT_TRUE(std::filesystem::exists(png));
}

// Exit code 2 stands for a refused command line. The parser's message must also reach the output
// of the real process, not only the error string tested above.
TEST(HeadlessLoop, RefusedCombinationsExitWithTwo) {
    auto listed = RunGame("--list-components --dump-store");
    EXPECT_EQ(listed.code, 2);
    EXPECT_NE(listed.out.find("cannot be combined with --dump-store"), std::string::npos) << listed.out;
    auto size = RunGame("--headless --seconds 0 --size wide");
    EXPECT_EQ(size.code, 2);
    EXPECT_NE(size.out.find("--size: 'wide' is not WIDTHxHEIGHT"), std::string::npos) << size.out;
}

TEST(HeadlessLoop, SafeAreaBandsThatLeaveTooLittleOfTheScreenAreRefused) {
    // The bands take 400 + 201 = 601 of 800 pixels and leave 199, one less than the quarter, 200.
    auto wide = RunGame("--headless --seconds 0 --size 800x600 --safe-area 400,0,201,0");
    EXPECT_EQ(wide.code, 2);
    EXPECT_NE(wide.out.find("--safe-area: the left and right bands (400 + 201 pixels) leave less than a quarter of the screen's width (800 pixels)"),
              std::string::npos)
        << wide.out;
    // Here 600 of 720 pixels are taken and 120 are left, where a quarter is 180.
    auto tall = RunGame("--headless --seconds 0 --safe-area 0,300,0,300");  // on the 1280x720 default
    EXPECT_EQ(tall.code, 2);
    EXPECT_NE(tall.out.find("the top and bottom bands (300 + 300 pixels) leave less than a quarter of the screen's height (720 pixels)"),
              std::string::npos)
        << tall.out;
    // One pixel less than the refused case: 200 of 800 remain, exactly a quarter, and the limit
    // itself is allowed.
    EXPECT_EQ(RunGame("--headless --seconds 0 --size 800x600 --safe-area 400,0,200,0").code, 0) << "three quarters is still allowed";
}

TEST(ScreenshotRun, DumpsTheStoreAfterThePicture) {
    test::TempFolder data;
    std::string png = (data.path() / "shot.png").string();
    // --set and --dump-store work in a screenshot run as they do in a headless one.
    auto r = RunGame("--screenshot " + png + " --scene MainMenu --seconds 0.1 --size 320x180 --data-dir " +
                     data.path().string() + " --set TotalMoney=77 --dump-store");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("wrote " + png), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"TotalMoney\":77"), std::string::npos) << r.out;
}

TEST(ScreenshotRun, NoUiLeavesTheScreensControlsOut) {
    // The level selector has no camera: without its UI the picture is the black of no world.
    test::TempFolder data;
    // Takes a picture with the given extra flags and returns how many of its pixels are lit. It
    // checks with EXPECT throughout, since the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    auto shoot = [&](const std::string& name, const std::string& flags) {
        std::string png = (data.path() / name).string();
        auto r = RunGame("--screenshot " + png + " --scene LevelSelector --seconds 0.1 --size 160x90 --data-dir " +
                         data.path().string() + flags);
        EXPECT_EQ(r.code, 0) << r.out;
        Bitmap b;
        std::string error;
        EXPECT_TRUE(ReadPng(png, b, error)) << error;
        int lit = 0;
        // Four bytes make a pixel and the alpha is ignored. The sum of red, green and blue is
        // compared with 30 first, and the result, 0 or 1, is what gets added: 10, 10, 10 does not
        // count, 10, 10, 11 does.
        for (size_t i = 0; i < b.rgba.size(); i += 4) lit += b.rgba[i] + b.rgba[i + 1] + b.rgba[i + 2] > 30;
        return lit;
    };
    // More than half of the 14400 pixels, that is over 7200, must be lit. Without this the black
    // picture below would prove nothing, as the scene might draw nothing in either case.
    EXPECT_GT(shoot("with.png", ""), 160 * 90 / 2) << "the selector's backdrop and buttons";
    EXPECT_EQ(shoot("without.png", " --no-ui"), 0);
}

// Two codes are told apart: 3 when the flags are fine but the scene cannot be found, and 2 when
// the command line itself is refused.
TEST(HeadlessLoop, ExitCodesSayWhatWentWrong) {
    test::TempFolder data;
    auto missing = RunGame("--headless --scene NoSuchScene --seconds 1 --data-dir " + data.path().string());
    EXPECT_EQ(missing.code, 3);
    // The message names the file that was looked for, not just the scene.
    EXPECT_NE(missing.out.find("content/scenes/NoSuchScene.json"), std::string::npos) << missing.out;
    auto bad = RunGame("--headless --frobnicate");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("unknown flag '--frobnicate'"), std::string::npos) << bad.out;
    // A headless run checks the size and the data folder as a window would.
    auto size = RunGame("--headless --size 99999x10 --seconds 0");
    EXPECT_EQ(size.code, 2);
    EXPECT_NE(size.out.find("--size: '99999x10'"), std::string::npos) << size.out;
    // The pair of quotes has to arrive as one empty argument. If it were dropped, --data-dir would
    // take --seconds for its value or complain of a missing one, and the message would be a
    // different one.
    auto folder = RunGame("--headless --data-dir '' --seconds 0");
    EXPECT_EQ(folder.code, 2);
    EXPECT_NE(folder.out.find("--data-dir: the folder name is empty"), std::string::npos) << folder.out;
}

} // namespace
} // namespace pt
