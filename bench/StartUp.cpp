// The built game started headless on "MainScene", as a player's start is, to the end of its first
// frame (goal 30 ms or less), timed from the moment it is spawned; the game's own --start-times
// split the time into its phases. Two kinds of start take turns, so a busy moment of the machine
// falls on both alike:
//   warm  every start after the first: the saved progress and the model cache are there
//   cold  the first start after the content changed: an empty model cache, every glTF parsed
// Per kind, the medians of kStarts starts:
//   first_frame_ms  spawn to the end of the first frame
//   exec_ms         spawn to the reading of the flags (loading the program and its libraries)
//   <phase>_ms      components, world (store and content library), read (the scene's files),
//                   build (objects and models), build.models (the models alone), frame
//   exit_ms         the end of the first frame to the process's end (one frame's run)
//   process_cpu_ms  the processor time of the whole run, every thread, to its end: what a busy
//                   machine disturbs least
// With PAWTRAIL_BASELINE_GAME naming another build of the game (an older commit's), its starts
// take turns with this build's, each kind alike, and its medians come as base_warm_* and
// base_cold_*, with first_frame_ratio (this build's first frame over the baseline's) per kind:
// before and after in one run, under the same load.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kStarts = 21;

double Ms(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

// One start's figures by name; empty when the game did not print its times.
std::map<std::string, double> StartOnce(const std::string& game, const fs::path& data, const fs::path& cache, std::string& error) {
    int out[2];
    if (::pipe(out) != 0) {
        error = "no pipe";
        return {};
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("PAWTRAIL_CACHE_DIR=", 0) != 0) env.emplace_back(*e);
    env.push_back("PAWTRAIL_CACHE_DIR=" + cache.string());
    std::vector<std::string> args = {game, "--headless", "--scene", "MainScene", "--seconds", "0.0167",
                                     "--data-dir", data.string(), "--start-times"};
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);

    const Clock::time_point spawned = Clock::now();
    pid_t child = -1;
    const int rc = posix_spawn(&child, game.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; rc == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (rc == 0) ::wait4(child, &status, 0, &usage);
    const Clock::time_point ended = Clock::now();
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the game did not start cleanly: " + game;
        return {};
    }

    std::map<std::string, double> figures;
    std::istringstream lines(text);
    for (std::string word, name; lines >> word;) {
        double ms = 0;
        if (word == "start" && lines >> name >> ms) figures[name] = ms;
    }
    if (!figures.count("clock") || !figures.count("total")) {
        error = "the game printed no start times";
        return {};
    }
    figures["exec"] = figures["clock"] - Ms(spawned);
    figures["first_frame"] = figures["exec"] + figures["total"];
    figures["exit"] = Ms(ended) - (figures["clock"] + figures["total"]);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000; };
    figures["process_cpu"] = ms(usage.ru_utime) + ms(usage.ru_stime);
    figures.erase("clock");
    figures.erase("total");
    return figures;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstFrame(benchmark::State& state) {
    struct Game {
        std::string path, prefix;
        pt::test::TempFolder data{"pawtrail-bench"}, warmCache{"pawtrail-bench-cache"}, coldCaches{"pawtrail-bench-cache"};
        std::map<std::string, std::vector<double>> warm, cold;
    };
    std::vector<std::unique_ptr<Game>> games;
    games.push_back(std::make_unique<Game>());
    games.back()->path = PT_GAME;
    if (const char* base = std::getenv("PAWTRAIL_BASELINE_GAME"); base && *base) {
        games.push_back(std::make_unique<Game>());
        games.back()->path = base;
        games.back()->prefix = "base_";
    }
    std::string error;
    // A first start makes the store and fills the warm cache.
    for (auto& g : games)
        if (StartOnce(g->path, g->data.path(), g->warmCache.path(), error).empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    for (auto _ : state) {
        for (int i = 0; i < kStarts; ++i)
            for (auto& g : games) {
                const fs::path cold1 = g->coldCaches.path() / std::to_string(i);
                for (auto [kind, cache] : {std::pair{&g->warm, g->warmCache.path()}, std::pair{&g->cold, cold1}}) {
                    const auto figures = StartOnce(g->path, g->data.path(), cache, error);
                    if (figures.empty()) {
                        state.SkipWithError(error.c_str());
                        return;
                    }
                    for (const auto& [name, ms] : figures) (*kind)[name].push_back(ms);
                }
            }
    }
    for (auto& g : games)
        for (auto [kind, figures] : {std::pair{"warm_", &g->warm}, std::pair{"cold_", &g->cold}})
            for (const auto& [name, values] : *figures) state.counters[g->prefix + kind + name + "_ms"] = Median(values);
    if (games.size() == 2)
        for (const char* kind : {"warm_", "cold_"})
            state.counters[std::string(kind) + "first_frame_ratio"] =
                state.counters[std::string(kind) + "first_frame_ms"] / state.counters[std::string("base_") + kind + "first_frame_ms"];
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
