#pragma once
// Pictures of a headless scene through SDL's offscreen video driver and Mesa's software GL, kept
// in <build>/screenshots/ to be looked at, and the pixel sums the picture tests read them with.
// Engine only: the engine's own picture tests use it as the game's scene tests do.
//
// The surface holds the GL context, so it must outlive the GL objects of the scene drawn on it:
// a test drops its world (or loads a scene without them) before the picture goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Bitmap.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt::test {

// What a machine needs to draw offscreen, for the message of a test that could not.
inline constexpr const char* kOffscreenNeeds = " (needs SDL's offscreen driver and Mesa's EGL; see tools/packages.txt)";

// Keeps a picture as <build>/screenshots/<name>.png.
inline void KeepPicture(const Bitmap& b, const std::string& name) {
    auto dir = std::filesystem::path(PT_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(WritePng(dir / (name + ".png"), b, error)) << error;
}

class OffscreenPicture {
public:
    // Every frame drawn, the picture is the last frame played; on request, the renderer draws
    // only the pictures the test takes.
    enum class Drawing { EveryFrame, OnRequest };

    OffscreenPicture(int width, int height, Drawing drawing = Drawing::EveryFrame)
        : width_(width), height_(height), drawing_(drawing) {}

    // Opens the surface and has the scene's renderer draw on it at the picture's size. False, with
    // the reason, where the machine cannot draw offscreen.
    bool Open(Scene& scene, std::string& error) {
        surface_ = RenderSurface::OpenOffscreen(width_, height_, error);
        if (!surface_) return false;
        renderer_ = &scene.renderer();
        renderer_->SetScreenSize(width_, height_);
        if (drawing_ == Drawing::OnRequest) renderer_->SetDrawEveryFrame(false);
        return renderer_->StartDrawing(error);
    }
    bool open() const { return surface_ != nullptr; }

    // The picture now (drawn now when only asked-for pictures are drawn), kept under `name`; an
    // empty name keeps nothing (a picture to compare, not to look at).
    Bitmap Take(const std::string& name) {
        if (drawing_ == Drawing::OnRequest) renderer_->DrawFrame();
        Bitmap b = renderer_->Capture();
        if (!name.empty()) KeepPicture(b, name);
        return b;
    }

    // Goes before the scene's GL objects would (see the top of this file).
    void Close() {
        surface_.reset();
        renderer_ = nullptr;
    }

private:
    int width_, height_;
    Drawing drawing_;
    std::unique_ptr<RenderSurface> surface_;
    Renderer* renderer_ = nullptr;
};

// The pixel under a screen point.
inline Color At(const Bitmap& b, Vec2 p) { return b.At(static_cast<int>(p.x), static_cast<int>(p.y)); }

// The mean colour of the pixels from (left, top) to (right, bottom), both included.
inline Color MeanColour(const Bitmap& b, int left, int top, int right, int bottom) {
    float r = 0, g = 0, bl = 0;
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            Color c = b.At(x, y);
            r += c.r;
            g += c.g;
            bl += c.b;
            ++n;
        }
    return Color(r / static_cast<float>(n), g / static_cast<float>(n), bl / static_cast<float>(n));
}

// The mean colour of a small square around a screen point.
inline Color MeanAround(const Bitmap& b, Vec3 p, int half = 3) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    return MeanColour(b, x - half, y - half, x + half, y + half);
}

// Share of pixels that differ between two pictures of the same size.
inline double Changed(const Bitmap& a, const Bitmap& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 24) ++n;
    return static_cast<double>(n) / static_cast<double>(a.rgba.size() / 4);
}

} // namespace pt::test
