#pragma once
// Runs the built game as a player's shell would, with its output (stdout and stderr together) and
// exit code kept for the test to read.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pt::test {

struct RunResult {
    int code;
    std::string out;
};

// env: NAME=VALUE settings for the game's environment, before the command as a shell takes them.
inline RunResult RunGame(const std::string& args, const std::string& env = "") {
    std::string cmd = (env.empty() ? "" : env + " ") + std::string(PT_BINARY_DIR) + "/app/pawtrail " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace pt::test
