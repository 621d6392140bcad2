#pragma once
// The executable's flags. Parsing is separate from running so tests can check every message.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pt {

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
    float frameTime = 1.0f / 60.0f;  // headless frame time
    // Flags that later services read (screenshot, record, replay, size ...), kept by name.
    std::vector<std::pair<std::string, std::string>> extra;

    const std::string* Extra(const std::string& flag) const;
};

// Parses argv; on error returns nullopt and sets error to a message naming the flag.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

} // namespace pt
