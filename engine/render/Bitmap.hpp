#pragma once
// An RGBA8 picture, rows from the top; what a screenshot captures and what texture recipes make.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/Math.hpp"

namespace pt {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
};

// Writes a PNG; false and a message naming the file when it cannot.
bool WritePng(const std::filesystem::path& file, const Bitmap& image, std::string& error);

} // namespace pt
