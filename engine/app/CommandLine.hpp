#pragma once
// The executable's flags. Parsing is separate from running so tests can check every message.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pt {

class Scene;

// The ranges the flags accept.
constexpr double kMaxRunSeconds = 86400;  // --seconds: at most a day
constexpr double kMinFrameTime = 1e-4;    // --frame-time
constexpr double kMaxFrameTime = 1;
constexpr int kMinScreenSide = 16;         // --size, each side
constexpr int kMaxScreenSide = 8192;

// --start-times: how long each part of a start took, from the reading of the flags (the first
// thing the executable does) to the end of the first frame, printed when that frame has ended.
struct StartTimes {
    using Clock = std::chrono::steady_clock;
    Clock::time_point begun = Clock::now();
    Clock::time_point last = begun;
    std::vector<std::pair<std::string, double>> phases;  // name, milliseconds, in order

    // Ends a phase here.
    void Mark(std::string phase);
    // A part of a phase, measured where it happened ("build.models").
    void Part(std::string phase, double milliseconds);
    // "start clock MS" (the steady clock when the flags were read), then "start PHASE MS" for each
    // phase and part, then "start total MS".
    std::string Text() const;
};

struct CommandLine {
    bool headless = false;
    std::string scene = "MainMenu";  // the first scene of the game
    std::optional<double> seconds;   // headless: how long to run; windowed: quit after
    std::string dataDir;
    std::string contentDir;
    std::vector<std::pair<std::string, int32_t>> sets;  // --set KEY=VALUE, in order
    bool dumpStore = false;
    bool listComponents = false;
    bool checkContent = false;
    bool help = false;
    bool autoplay = false;    // the game plays itself until a player presses something
    bool fullscreen = false;  // start in a fullscreen window
    bool developer = false;   // show the developer's tools (the store resets)
    bool noUi = false;        // --screenshot only: the world without the screen's controls and texts
    float frameTime = 1.0f / 60.0f;  // headless frame time
    // --safe-area L,T,R,B: the screen's unsafe bands in pixels (left, top, right, bottom), in place
    // of what the platform reports: a phone's notch tried on the desktop.
    std::optional<std::array<int, 4>> safeArea;
    std::shared_ptr<StartTimes> startTimes;  // --start-times (headless)
    // Flags that later services read (screenshot, record, replay, size ...), kept by name.
    std::vector<std::pair<std::string, std::string>> extra;
    // Not a flag: the executable's own setup of each new world before its first scene (the game
    // installs its autopilot here), so every loop, headless, windowed or screenshot, gets it.
    std::function<void(Scene&)> onWorld;

    const std::string* Extra(const std::string& flag) const;
};

// Parses argv; on error returns nullopt and sets error to a message naming the flag.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// "1280x720" into width and height: decimal digits only, each side from 16 to 8192.
bool ParseSize(const std::string& text, int& width, int& height);
// "0,0,0,0" into left, top, right, bottom: four whole numbers of pixels from 0 to 8192, split by
// commas.
bool ParseSafeArea(const std::string& text, std::array<int, 4>& insets);
// Empty when the bands leave the screen its game: the left and right ones together, and the top
// and bottom ones, at most three quarters of its width and height. Else the reason.
std::string CheckSafeArea(const std::array<int, 4>& insets, int width, int height);

} // namespace pt
