#pragma once
// Pictures of a headless world through the offscreen GL surface, written to <build>/screenshots/
// to be looked at: drawn only when the test takes one. Open() is false (with the reason) where
// the machine has no offscreen GL.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Bitmap.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt::test {

// The offscreen surface of a picture test, drawn only when the test takes a picture. It holds the
// GL context, so it must outlive the world drawn on it (see OffscreenPicture.hpp).
struct PictureSurface {
    static constexpr int kWidth = 1280, kHeight = 720;
    OffscreenPicture offscreen{kWidth, kHeight, OffscreenPicture::Drawing::OnRequest};
};

class ScenePicture {
public:
    static constexpr int kWidth = PictureSurface::kWidth, kHeight = PictureSurface::kHeight;

    ScenePicture(World& world, OffscreenPicture& surface) : w(world), picture_(surface) {}

    bool Open(std::string& error) { return picture_.Open(w.scene(), error); }

    // Draws the scene as it is now; an empty name keeps nothing (a picture to compare).
    Bitmap Take(const std::string& name) { return picture_.Take(name); }

    // The screen rectangle (pixels, origin top-left) of a UI object.
    UiRect RectOf(const Object& o) { return w->ui().ScreenRect(*o.Get<RectTransform>()); }

    static Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

private:
    World& w;
    OffscreenPicture& picture_;
};

// A scene fixture (one with a World `w`) with a picture to take. The surface is a base listed
// before the fixture, so it is made before the fixture's world and goes after it. A machine that
// cannot draw offscreen fails the test: a picture test never passes without its picture.
template <class Fixture>
class PictureTest : protected PictureSurface, public Fixture {
protected:
    ScenePicture picture{this->w, this->offscreen};

    void SetUp() override {
        Fixture::SetUp();
        std::string error;
        ASSERT_TRUE(picture.Open(error)) << "cannot draw offscreen on this machine: " << error << kOffscreenNeeds;
    }

    Bitmap Picture(const std::string& name) { return picture.Take(name); }
};

} // namespace pt::test
