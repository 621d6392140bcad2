#pragma once
// An RGBA8 picture, rows from the top; what a screenshot captures, what texture recipes make and
// what a material's picture file (a PNG under content/) is read into.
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
// Reads a PNG of at most kMaxPictureSide pixels a side into RGBA; false and a message naming the
// file (missing, not a PNG, damaged, too large) when it cannot.
constexpr int kMaxPictureSide = 1024;
bool ReadPng(const std::filesystem::path& file, Bitmap& image, std::string& error);

} // namespace pt
