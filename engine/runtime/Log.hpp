#pragma once
// The diagnostic log: developer-facing lines the player never sees. Every line is kept, so tests
// can read what a run wrote; echoing to stderr is for the executable.
#include <string>
#include <string_view>
#include <vector>

namespace pt {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void Write(LogLevel level, std::string text);
    void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // True when some line equals text exactly.
    bool Has(std::string_view text) const;
    // Number of lines equal to text.
    int Count(std::string_view text) const;
    // True when some line contains the fragment.
    bool HasFragment(std::string_view fragment) const;
    void Clear() { entries_.clear(); }

    // Lines at or above this level are echoed to stderr.
    void SetEcho(bool on, LogLevel from = LogLevel::Info) { echo_ = on; echoFrom_ = from; }

private:
    std::vector<LogEntry> entries_;
    bool echo_ = false;
    LogLevel echoFrom_ = LogLevel::Info;
};

} // namespace pt
