/*
 * Stores colours as RGBA bytes and moves whole pictures to and from PNG files through stb. Pixel
 * access converts between bytes and floats of 0 to 1, and ignores positions outside the picture.
 * Reading checks signature, header and size in that order before decoding, and replaces the
 * caller's image only once decoding has succeeded.
 */
#include "engine/render/Bitmap.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
// The reader's implementation is compiled with the model loader's (tinygltf brings it).
#include <stb_image.h>

namespace pt {

namespace {
// Clamping keeps the cast in byte range, and adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128. A byte read by At and written back by Set therefore keeps its value.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

Color Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widening y first keeps the product out of int. In a picture 4 wide, pixel (1, 2) starts at
    // byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Bitmap::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool WritePng(const std::filesystem::path& file, const Bitmap& image, std::string& error) {
    if (image.empty()) {
        error = "'" + file.string() + "': nothing was drawn, the picture is empty";
        return false;
    }
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "'" + file.string() + "': could not write the PNG (is the folder there and writable?)";
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, Bitmap& image, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "picture '" + file.string() + "': no such file";
        return false;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test must come first, since std::equal would read past the end of a shorter file.
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
        error = "picture '" + file.string() + "': not a PNG file";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The size is read from the header first, so a forged one never allocates.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        error = "picture '" + file.string() + "': damaged PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "picture '" + file.string() + "': " + std::to_string(w) + "x" + std::to_string(h) +
                " is larger than " + std::to_string(kMaxPictureSide) + " pixels a side";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = "picture '" + file.string() + "': damaged PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    image = Bitmap(w, h);
    // The new bitmap holds w * h * 4 bytes, exactly what stb decoded, so its size bounds the copy.
    std::copy_n(pixels, image.rgba.size(), image.rgba.begin());
    stbi_image_free(pixels);
    return true;
}

} // namespace pt
