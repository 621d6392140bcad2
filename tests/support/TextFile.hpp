#pragma once
// A whole file's text; empty when it cannot be read (a test then fails on what it expected).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pt::test {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace pt::test
