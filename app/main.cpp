// Pawtrail: the executable. Flags in engine/app/CommandLine.cpp (--help lists them).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/App.hpp"
#include "game/GameComponents.hpp"
#include "game/autopilot/Autopilot.hpp"

// Parses the flags, then takes the first path that applies: usage error (exit code 2), help,
// component tables, content check, or the app run, whose result becomes the exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = pt::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "pawtrail: %s\n%s", error.c_str(), pt::UsageText().c_str());
        return 2;
    }
    if (cl->help) {
        std::printf("%s", pt::UsageText().c_str());
        return 0;
    }
    // Comes before the component tables are printed, which read the default registry.
    pt::RegisterGameComponents();
    if (cl->startTimes) cl->startTimes->Mark("components");
    if (cl->listComponents) {
        pt::PrintComponentTables(pt::ComponentRegistry::Default());
        return 0;
    }
    if (cl->checkContent) return pt::CheckContent(*cl);
    // No scene exists here yet, so a callback installs the autopilot into the one it receives.
    if (cl->autoplay) cl->onWorld = [](pt::Scene& scene) { pt::Autopilot::Install(scene); };
    return pt::RunApp(*cl);
}
