// Rectangles laid out against the reference resolution on screens of several shapes.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "support/World.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace pt {
namespace {

void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

struct ScreenCase {
    const char* name;
    Vec2 screen;
    float match;
    float scale;  // expected pixels per canvas unit
    bool fitWidth = true;
};

class CanvasScale : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScale, FollowsTheMatchedSide) {
    Canvas c;
    c.match = GetParam().match;
    c.fitWidth = GetParam().fitWidth;
    EXPECT_NEAR(c.ScaleFor(GetParam().screen), GetParam().scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScreenCase{"reference", {1280, 720}, 1, 1},
                                           ScreenCase{"fullHd", {1920, 1080}, 1, 1.5f},
                                           ScreenCase{"wide_phone_by_height", {2400, 1080}, 1, 1.5f},
                                           ScreenCase{"wide_phone_by_width", {2400, 1080}, 0, 1.875f},
                                           // Halfway in log space: the geometric mean of 1.875 and 1.5.
                                           ScreenCase{"wide_phone_blend", {2400, 1080}, 0.5f, 1.6770510f},
                                           // Squarer than 16:9: the width decides, so 1280 units still fit across.
                                           ScreenCase{"tablet_fit_width", {1024, 768}, 1, 0.8f},
                                           ScreenCase{"small_tablet_fit_width", {800, 600}, 1, 0.625f},
                                           ScreenCase{"tablet_by_height", {1024, 768}, 1, 768.0f / 720.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The HUD of a level: a stick pinned to the lower left, a jump button to the lower right, a coin
// counter stretched along the top.
class HudLayout : public ::testing::Test {
protected:
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    RectTransform* stick = test::MakeRect(world.scene(), canvas, "Stick", {40, 40}, {200, 200}, {0, 0}, {0, 0})->Get<RectTransform>();
    RectTransform* jump = test::MakeRect(world.scene(), canvas, "Jump", {-40, 40}, {120, 120}, {1, 0}, {1, 0})->Get<RectTransform>();
    RectTransform* bar = [&] {
        auto* r = test::MakeRect(world.scene(), canvas, "Bar", {0, 0}, {-20, 60}, {0, 1}, {0.5f, 1})->Get<RectTransform>();
        r->anchorMax = {1, 1};  // stretched across, 10 units in from each side
        return r;
    }();
};

TEST_F(HudLayout, AtTheReferenceResolution) {
    ExpectRect(world->ui().ScreenRect(*stick), 40, 720 - 240, 200, 200);
    ExpectRect(world->ui().ScreenRect(*jump), 1280 - 160, 720 - 160, 120, 120);
    ExpectRect(world->ui().ScreenRect(*bar), 10, 0, 1260, 60);
}

TEST_F(HudLayout, OnAWidePhoneTheCornersStayInTheCorners) {
    // 20:9 at 2400x1080: scale 1.5 (height), so the canvas is 1600 units wide.
    world->ui().SetScreenSize({2400, 1080});
    ExpectRect(world->ui().ScreenRect(*stick), 60, 1080 - 360, 300, 300);
    ExpectRect(world->ui().ScreenRect(*jump), 2400 - 240, 1080 - 240, 180, 180);
    ExpectRect(world->ui().ScreenRect(*bar), 15, 0, 2370, 90);
    ExpectRect(world->ui().CanvasRect(*bar), 10, 660, 1580, 60);
}

TEST_F(HudLayout, OnATabletTheButtonsKeepTheirShapeAndTheLayoutItsWidth) {
    // 4:3 at 1024x768: scale 0.8 (width), so the canvas is 1280 units wide and 960 high.
    world->ui().SetScreenSize({1024, 768});
    UiRect j = world->ui().ScreenRect(*jump);
    EXPECT_NEAR(j.width, j.height, 1e-3f);
    EXPECT_NEAR(j.xMax(), 1024 - 40 * 0.8f, 1e-3f);
    EXPECT_NEAR(j.yMax(), 768 - 40 * 0.8f, 1e-3f);
    ExpectRect(world->ui().CanvasRect(*bar), 10, 900, 1260, 60);
    ExpectRect(world->ui().ScreenRect(*stick), 32, 768 - 192, 160, 160);
}

TEST(Layout, ChildrenPlaceAgainstTheirParentAndScaleAboutThePivot) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    Object* panel = test::MakeRect(world.scene(), canvas, "Panel", {100, 0}, {400, 300});
    Object* corner = test::MakeRect(world.scene(), panel, "Corner", {0, 0}, {50, 50}, {1, 1}, {1, 1});
    // Panel centred at (740, 360) in canvas units: x 540..940, y 210..510.
    ExpectRect(corner->Get<RectTransform>()->canvasRect(), 890, 460, 50, 50);
    panel->transform.localScale = {2, 2, 1};
    // Scaled about its centre: x 340..1140, y 60..660; the corner is the child's own size.
    ExpectRect(corner->Get<RectTransform>()->canvasRect(), 1090, 610, 50, 50);
    // An object without a rectangle passes its parent's through to its children.
    Object* plain = world->CreateObject("Plain", panel);
    Object* inner = test::MakeRect(world.scene(), plain, "Inner", {0, 0}, {10, 10}, {0, 0}, {0, 0});
    ExpectRect(inner->Get<RectTransform>()->canvasRect(), 340, 60, 10, 10);
}

} // namespace
} // namespace pt
