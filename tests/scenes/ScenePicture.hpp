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

class ScenePicture {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    explicit ScenePicture(World& world) : w(world) {}

    bool Open(std::string& error) { return picture_.Open(w.scene(), error); }

    // Draws the scene as it is now; an empty name keeps nothing (a picture to compare).
    Bitmap Take(const std::string& name) { return picture_.Take(name); }

    // The screen rectangle (pixels, origin top-left) of a UI object.
    UiRect RectOf(const Object& o) { return w->ui().ScreenRect(*o.Get<RectTransform>()); }

    static Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

private:
    World& w;
    OffscreenPicture picture_{kWidth, kHeight, OffscreenPicture::Drawing::OnRequest};
};

// A scene fixture (one with a World `w`) with a picture to take; the test is skipped where the
// machine has no offscreen GL.
template <class Fixture>
class PictureTest : public Fixture {
protected:
    ScenePicture picture{this->w};

    void SetUp() override {
        Fixture::SetUp();
        std::string error;
        if (!picture.Open(error)) GTEST_SKIP() << "no offscreen GL here: " << error;
    }

    Bitmap Picture(const std::string& name) { return picture.Take(name); }
};

} // namespace pt::test
