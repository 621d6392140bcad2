#pragma once
// Small helpers the store tests share: whole-file bytes, the log's complaints, and a child process
// that reports back through a pipe.
#include "engine/runtime/Log.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace pt::test {

using Bytes = std::vector<char>;

inline Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The warnings and errors on log; a clean start has none.
inline std::vector<std::string> Complaints(const Log& log) {
    std::vector<std::string> lines;
    for (const auto& e : log.Entries())
        if (e.level != LogLevel::Info) lines.push_back(e.text);
    return lines;
}

struct ChildResult {
    int exitCode = -1;  // -1 when the child did not exit on its own
    std::string output; // everything the child wrote to its pipe
};

// Runs body in a forked child that writes its findings to the given pipe descriptor, and collects
// them. The child leaves with _exit so that nothing of the test runner runs twice.
inline ChildResult RunInChild(const std::function<void(int fd)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

inline void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

} // namespace pt::test
