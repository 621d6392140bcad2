#pragma once
// Pictures of a headless world through the offscreen GL surface, written to <build>/screenshots/
// to be looked at. Open() is false (with the reason) where the machine has no offscreen GL.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Bitmap.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "support/World.hpp"

namespace pt::test {

class ScenePicture {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    explicit ScenePicture(World& world) : w(world) {}

    bool Open(std::string& error) {
        surface_ = RenderSurface::OpenOffscreen(kWidth, kHeight, error);
        if (!surface_) return false;
        Renderer& r = w->renderer();
        r.SetScreenSize(kWidth, kHeight);
        r.SetDrawEveryFrame(false);  // only the pictures the test asks for
        return r.StartDrawing(error);
    }

    Bitmap Take(const std::string& name) {
        w->renderer().DrawFrame();
        Bitmap b = w->renderer().Capture();
        auto dir = std::filesystem::path(PT_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(WritePng(dir / (name + ".png"), b, error)) << error;
        return b;
    }

    // The screen rectangle (pixels, origin top-left) of a UI object.
    UiRect RectOf(const Object& o) { return w->ui().ScreenRect(*o.Get<RectTransform>()); }

    static Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

private:
    World& w;
    std::unique_ptr<RenderSurface> surface_;
};

} // namespace pt::test
