/*
 * Keeps lines in the order they are written and searches them by a linear scan from the oldest;
 * echoing to stderr is an extra step that never decides what is kept.
 */
#include "engine/runtime/Log.hpp"

#include <cstdio>

namespace pt {

void Log::Write(LogLevel level, std::string text) {
    if (echo_ && level >= echoFrom_) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    // Stored after the echo because the move may leave text empty.
    entries_.push_back({level, std::move(text)});
}

bool Log::Has(std::string_view text) const { return Count(text) > 0; }

int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e.text == text) ++n;
    return n;
}

bool Log::HasFragment(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace pt
