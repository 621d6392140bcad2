/*
 * Turns the argument list into a CommandLine, or into one error message that names the offending
 * flag. ParseCommandLine walks the arguments once, checking the form and range of values as it
 * meets them, and then CheckModes judges the combination as a whole. Flags in kExtraFlags are kept
 * as text and looked up later through Extra. The size and safe-area parsers write their outputs
 * only on success, so a caller's earlier values survive a refusal. StartTimes is a running
 * stopwatch whose phases are collected here and printed as lines of text.
 */
#include "engine/app/CommandLine.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pt {

namespace {

// Flags that take a value and are handled by services outside the core loop.
const char* const kExtraFlags[] = {"--screenshot", "--size", "--record", "--replay", "--follow"};

// from_chars stops at the first character it cannot use, so p == e is what refuses "12a". It also
// takes no leading space or plus sign, and reports a number outside 32 bits through ec.
bool ParseInt32(const std::string& s, int32_t& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && !s.empty();
}

// A plain decimal number: digits with at most one point, nothing else (no sign, exponent, hex,
// "inf" or "nan", which strtod would all take).
std::optional<double> ParseDecimal(const std::string& s) {
    // ".5" and "5." pass, "1.2.3" fails at its second point, and a lone "." is caught by the digit
    // test below. As no sign is accepted, the result is never negative.
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    // A digit string too long for a double becomes infinity here, which the upper limits in
    // ParseCommandLine then refuse.
    return std::strtod(s.c_str(), nullptr);
}

// Flags that only mean something for a run of the game.
bool RunsTheGame(const std::string& flag) {
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest of the string.
    return flag.rfind("--", 0) == 0 && flag != "--list-components" && flag != "--help";
}

// A flag that the chosen mode would silently ignore is refused instead, so a run never looks as if
// it did what was asked. --help wins over everything: it runs nothing and says how to.
bool CheckModes(const CommandLine& cl, const std::vector<std::string>& args, std::string& error) {
    // Takes the raw arguments beside the parsed result because some rules need to know that a flag
    // was typed, which cl cannot tell once it holds a value equal to the default. The first rule
    // broken gives the message.
    if (cl.help) return true;
    if (cl.listComponents)
        for (const std::string& a : args)
            if (RunsTheGame(a)) {
                error = "--list-components prints the component tables and runs nothing; it cannot be combined with " + a;
                return false;
            }
    if (cl.checkContent)
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Steps over the folder name as well, so a folder whose name begins with two dashes is
            // not mistaken for a flag.
            if (a == "--content") { ++i; continue; }
            if (a.rfind("--", 0) == 0 && a != "--check-content" && a != "--check" && a != "--help") {
                error = "--check-content reads the content folder (--content DIR) and runs nothing; it cannot be combined with " + a;
                return false;
            }
        }
    bool frameTimeGiven = false;
    // cl.frameTime holds a usable value whether or not the flag was given, so only the arguments
    // show that it was asked for.
    for (const std::string& a : args) frameTimeGiven |= a == "--frame-time";
    // A windowed replay steps by the frame time too, so that it plays the recorded frames.
    if (frameTimeGiven && !cl.headless && !cl.Extra("--screenshot") && !cl.Extra("--replay")) {
        error = "--frame-time needs --headless, --screenshot or --replay (a window steps by the clock)";
        return false;
    }
    if (cl.startTimes && !cl.headless) {
        error = "--start-times prints the times of a headless start; it needs --headless";
        return false;
    }
    if (cl.Extra("--follow") && !cl.headless) {
        error = "--follow prints positions from a headless run; it needs --headless";
        return false;
    }
    if (cl.noUi && !cl.Extra("--screenshot")) {
        error = "--no-ui needs --screenshot (it leaves the screen's controls and texts out of the picture)";
        return false;
    }
    if (cl.fullscreen && (cl.headless || cl.Extra("--screenshot"))) {
        // With both modes given, the message names --headless.
        error = std::string("--fullscreen needs a window; it cannot be combined with ") + (cl.headless ? "--headless" : "--screenshot");
        return false;
    }
    return true;
}

} // namespace

// Accepts two runs of digits around an "x", each side within kMinScreenSide and kMaxScreenSide.
// ParseCommandLine uses it to refuse a bad size early, and StartWorld uses it again for the
// numbers.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splitting at the first "x" leaves any second one in the height, where the digit test refuses
    // it: "1280x720x2" gives "720x2".
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto side = [](const std::string& part, int& out) {
        // Five digits are at most 99999, so stoi cannot overflow and throw; the range is tested
        // after the conversion.
        if (part.empty() || part.size() > 5) return false;
        for (char c : part)
            if (c < '0' || c > '9') return false;
        out = std::stoi(part);
        return out >= kMinScreenSide && out <= kMaxScreenSide;
    };
    // Both sides go into locals first, so a good width with a bad height changes neither output.
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// Reads exactly four comma-separated whole numbers in the order left, top, right, bottom, and
// leaves insets untouched unless all four are good.
bool ParseSafeArea(const std::string& text, std::array<int, 4>& insets) {
    std::array<int, 4> out{};
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // The first three parts must end at a comma, while the last runs to the end of the text.
        // So "88,0,88" fails for want of a comma, and in "1,2,3,4,5" the last part is "4,5", which
        // the digit test refuses.
        const size_t end = i + 1 < out.size() ? text.find(',', at) : text.size();
        if (end == std::string::npos) return false;
        const std::string part = text.substr(at, end - at);
        // Four digits are enough for kMaxScreenSide and keep stoi far from overflowing; values
        // such as 9999 fall to the range test below.
        if (part.empty() || part.size() > 4) return false;
        for (char c : part)
            if (c < '0' || c > '9') return false;
        out[i] = std::stoi(part);
        if (out[i] > kMaxScreenSide) return false;
        at = end + 1;
    }
    insets = out;
    return true;
}

// Returns an empty string when the insets fit the screen, else the reason. Width is judged before
// height, and only the first failure is reported.
std::string CheckSafeArea(const std::array<int, 4>& insets, int width, int height) {
    const auto [left, top, right, bottom] = insets;
    auto band = [](int a, int b, int side, const char* names, const char* what) -> std::string {
        // Multiplying both sides avoids the rounding of an integer division. On a width of 1280,
        // bands of 960 together give 3840 <= 3840 and pass, while 961 is refused.
        if (4 * (a + b) <= 3 * side) return {};
        return std::string(names) + " bands (" + std::to_string(a) + " + " + std::to_string(b) + " pixels) leave less than a quarter of the screen's " +
               what + " (" + std::to_string(side) + " pixels)";
    };
    std::string why = band(left, right, width, "the left and right", "width");
    if (why.empty()) why = band(top, bottom, height, "the top and bottom", "height");
    return why;
}

// The first match wins when a flag was repeated, unlike flags stored in plain fields, where the
// last one does. The pointer leads into this object's own list, so it must not outlive the
// CommandLine or a change to extra.
const std::string* CommandLine::Extra(const std::string& flag) const {
    for (auto& [k, v] : extra)
        if (k == flag) return &v;
    return nullptr;
}

void StartTimes::Mark(std::string phase) {
    // One reading closes this phase and opens the next, so no time is lost between them: marks at
    // 5 ms and 12 ms make the second phase 7 ms.
    const Clock::time_point now = Clock::now();
    phases.emplace_back(std::move(phase), std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
}

// Adds a figure measured elsewhere and leaves last alone, so it shifts neither the next phase nor
// the total.
void StartTimes::Part(std::string phase, double milliseconds) { phases.emplace_back(std::move(phase), milliseconds); }

std::string StartTimes::Text() const {
    auto line = [](const std::string& name, double ms) {
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", ms);
        return "start " + name + " " + number + "\n";
    };
    // The raw reading of the clock at the start, counted from that clock's own epoch, which lets
    // the start be placed against other readings of the same clock.
    std::string text = line("clock", std::chrono::duration<double, std::milli>(begun.time_since_epoch()).count());
    for (const auto& [name, ms] : phases) text += line(name, ms);
    // The total runs to the latest Mark, not to this call, so parts do not add to it and time
    // after that mark is left out.
    return text + line("total", std::chrono::duration<double, std::milli>(last - begun).count());
}

// The limits and defaults are written out as text here, and the limits again in the error messages
// of ParseCommandLine, so a change to a constant such as kMaxRunSeconds has to be carried into
// both.
std::string UsageText() {
    return "usage: pawtrail [flags]\n"
           "  --headless              run without a window at a fixed frame time\n"
           "  --scene NAME            first scene (default MainMenu)\n"
           "  --seconds S             run S seconds of game time (at most 86400), then quit\n"
           "  --frame-time S          frame time of a headless, --screenshot or --replay run, 0.0001 to 1\n"
           "                          (default 1/60)\n"
           "  --data-dir DIR          folder of the saved progress (default: PAWTRAIL_DATA_DIR,\n"
           "                          else the XDG data folder)\n"
           "  --content DIR           content folder (default: the game's content/)\n"
           "  --set KEY=VALUE         store an integer before the first scene starts (repeatable)\n"
           "  --dump-store            print every stored key and value as JSON when the run ends\n"
           "                          (headless, windowed or with --screenshot)\n"
           "  --list-components       print every component type with its content fields and operations\n"
           "  --check-content         read every scene and template of the content folder, print every\n"
           "                          error (exit 3 if there is one)\n"
           "  --screenshot FILE.png   render offscreen and write a picture after --seconds\n"
           "  --no-ui                 leave the screen's controls and texts out of the --screenshot\n"
           "                          (the level pictures of the selector are made so)\n"
           "  --size WxH              window, screenshot or headless screen size, each side 16 to 8192\n"
           "                          (default 1280x720)\n"
           "  --safe-area L,T,R,B     pixels along the left, top, right and bottom edges that a notch or\n"
           "                          rounded corners hide: the controls, texts and buttons keep clear\n"
           "                          of them (default: what the platform reports, else none)\n"
           "  --fullscreen            start in a fullscreen window (F11 or Alt+Enter switches)\n"
           "  --developer             show the developer's tools (the shop's and the selector's resets)\n"
           "  --record FILE           write this run's input to FILE\n"
           "  --replay FILE           play recorded input from FILE\n"
           "  --follow PATH           headless: print the position of the object at PATH every 0.25 s\n"
           "                          of game time, as 'follow SECONDS X Y Z' (or 'follow SECONDS none')\n"
           "  --start-times           headless: print how long each part of the start took, up to the\n"
           "                          end of the first frame, as 'start PHASE MILLISECONDS'\n"
           "  --autoplay              the game plays itself from the first scene to the last level;\n"
           "                          any key, click or touch hands it back\n";
}

// Stops at the first bad argument and returns nullopt with error set. For flags stored in a single
// field, a later use replaces an earlier one, while --set and the extra flags are collected in the
// order given.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Advancing i here makes the loop's own step pass over the value. The flag itself
            // stays readable through a, which still refers to the earlier argument.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") cl.headless = true;
        else if (a == "--dump-store") cl.dumpStore = true;
        else if (a == "--list-components") cl.listComponents = true;
        else if (a == "--autoplay") cl.autoplay = true;
        else if (a == "--check-content" || a == "--check") cl.checkContent = true;
        else if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--fullscreen") cl.fullscreen = true;
        else if (a == "--developer") cl.developer = true;
        else if (a == "--no-ui") cl.noUi = true;
        else if (a == "--start-times") cl.startTimes = std::make_shared<StartTimes>();
        else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
            // An empty folder name must not quietly fall back to the real default folder.
            if (cl.dataDir.empty()) {
                error = "--data-dir: the folder name is empty";
                return std::nullopt;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            std::array<int, 4> insets{};
            // Only the form is checked here; whether the bands leave enough of the picture depends
            // on the screen size and is the business of CheckSafeArea.
            if (!ParseSafeArea(v, insets)) {
                error = "--safe-area: '" + v + "' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to 8192, for example 88,0,88,0";
                return std::nullopt;
            }
            cl.safeArea = insets;
        } else if (a == "--content") {
            if (!value(cl.contentDir)) return std::nullopt;
        } else if (a == "--seconds" || a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            const bool isSeconds = a == "--seconds";
            const std::optional<double> d = ParseDecimal(v);
            if (!d) {
                error = a + ": '" + v + "' is not a decimal number of seconds";
                return std::nullopt;
            }
            // Zero seconds is allowed, and no lower test is needed because ParseDecimal accepts no
            // minus sign.
            if (isSeconds && *d > kMaxRunSeconds) {
                error = a + ": '" + v + "' is more than a day (86400 seconds)";
                return std::nullopt;
            }
            // The lower bound also keeps out zero, which matters because RunApp divides by the
            // frame time.
            if (!isSeconds && (*d < kMinFrameTime || *d > kMaxFrameTime)) {
                error = a + ": '" + v + "' is not between 0.0001 and 1 seconds";
                return std::nullopt;
            }
            // seconds stays unset unless the flag is given, which is how RunApp knows to use its
            // own 10 seconds.
            if (isSeconds) cl.seconds = *d; else cl.frameTime = static_cast<float>(*d);
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            size_t eq = v.find('=');
            int32_t n = 0;
            // The split is at the first "=", so "a=b=3" is refused because "b=3" is no number, and
            // "=3" is refused for its empty key.
            if (eq == std::string::npos || eq == 0 || !ParseInt32(v.substr(eq + 1), n)) {
                error = "--set: '" + v + "' is not KEY=VALUE with a whole number between -2147483648 and 2147483647";
                return std::nullopt;
            }
            // A repeated key is kept twice, and MakeWorld writes the pairs in this order.
            cl.sets.emplace_back(v.substr(0, eq), n);
        } else {
            bool known = false;
            // The search goes on after a match, which is harmless only while kExtraFlags lists no
            // flag twice; a duplicate would take a second value.
            for (const char* f : kExtraFlags)
                if (a == f) {
                    if (!value(v)) return std::nullopt;
                    int w = 0, h = 0;
                    // Checked here so that a headless run refuses a bad size as a window would.
                    if (a == "--size" && !ParseSize(v, w, h)) {
                        error = "--size: '" + v + "' is not WIDTHxHEIGHT with each side from 16 to 8192, for example 1280x720";
                        return std::nullopt;
                    }
                    // Kept as the text that was typed, so a size is parsed again where the world
                    // is made.
                    cl.extra.emplace_back(a, v);
                    known = true;
                }
            if (!known) {
                error = "unknown flag '" + a + "' (see --help)";
                return std::nullopt;
            }
        }
    }
    // Run after the loop so that the order of the flags makes no difference. It also means --help
    // excuses a bad combination, but not an unknown flag or a malformed value, which has already
    // ended the parse.
    if (!CheckModes(cl, args, error)) return std::nullopt;
    return cl;
}

} // namespace pt
