// Rectangles laid out against the reference resolution on screens of several shapes.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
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

// A phone held sideways with its notch on the left (left 100 px, rounded corners 30 px right,
// 24 px of gesture bar at the bottom): the corner controls step in by the bands, a backdrop
// still covers the whole screen, and the corner buttons of a full-screen panel step in too.
class SafeArea : public HudLayout {
protected:
    void SetUp() override {
        world->ui().SetScreenSize({2400, 1080});
        world->ui().SetSafeInsets({100, 0, 30, 24});
        auto* b = test::MakeRect(world.scene(), canvas, "Backdrop", {0, 0}, {0, 0})->Get<RectTransform>();
        b->anchorMin = {0, 0};
        b->anchorMax = {1, 1};
        backdrop = b;
        close = test::MakeRect(world.scene(), &b->object(), "Close", {-10, -10}, {80, 80}, {1, 1}, {1, 1})->Get<RectTransform>();
        close->object().Add<Image>();
        close->object().Add<Button>();
    }
    RectTransform* backdrop = nullptr;
    RectTransform* close = nullptr;
};

TEST_F(SafeArea, AnchoredElementsStepInAndBackdropsStillFillTheScreen) {
    // The scale follows the safe part's height (1056 px for 720 units), so the layout gets the
    // room inside it that it has on a plain screen.
    const float s = 1056.0f / 720;
    EXPECT_NEAR(world->ui().CanvasRect(*stick).y - world->ui().CanvasRect(*backdrop).y, 24 / s + 40, 1e-3f);
    ExpectRect(world->ui().ScreenRect(*stick), 100 + 40 * s, 1080 - 24 - 240 * s, 200 * s, 200 * s);
    ExpectRect(world->ui().ScreenRect(*jump), 2400 - 30 - 160 * s, 1080 - 24 - 160 * s, 120 * s, 120 * s);
    // Stretched across the top: between the left and right bands, at the top edge (no top band).
    ExpectRect(world->ui().ScreenRect(*bar), 100 + 10 * s, 0, 2400 - 130 - 20 * s, 60 * s);
    ExpectRect(world->ui().ScreenRect(*backdrop), 0, 0, 2400, 1080);
    ExpectRect(world->ui().ScreenRect(*close), 2400 - 30 - 90 * s, 10 * s, 80 * s, 80 * s);
}

TEST_F(SafeArea, OnATabletTheLayoutShrinksToKeepItsWidthInside) {
    // 4:3 with rounded corners of 32 px each side: 960 px of safe width for 1280 units.
    world->ui().SetScreenSize({1024, 768});
    world->ui().SetSafeInsets({32, 0, 32, 0});
    const float s = 960.0f / 1280;
    ExpectRect(world->ui().ScreenRect(*jump), 1024 - 32 - 160 * s, 768 - 160 * s, 120 * s, 120 * s);
    EXPECT_NEAR(world->ui().CanvasRect(*bar).width, 1260, 1e-3f) << "the reference width, inside the bands";
    ExpectRect(world->ui().ScreenRect(*backdrop), 0, 0, 1024, 768);
}

TEST_F(SafeArea, PressesFindTheButtonsWhereTheyAreDrawn) {
    const UiRect r = world->ui().ScreenRect(*close);
    EXPECT_EQ(world->ui().HitTest(r.center()), close->object().Get<Button>());
    // Where the button would be without the bands: the corner under the rounded edge.
    EXPECT_EQ(world->ui().HitTest({2370, 75}), nullptr);
    UiDrawList list = world->ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].rect, r);
}

TEST_F(SafeArea, ACanvasPlacedByWorldPointsIgnoresTheBands) {
    canvas->Get<Canvas>()->safeArea = false;
    ExpectRect(world->ui().ScreenRect(*stick), 60, 1080 - 360, 300, 300);
    ExpectRect(world->ui().ScreenRect(*close), 2400 - 15 - 120, 15, 120, 120);
}

TEST(SafeAreaInsets, WrongReportsAreTamedSoTheGameStaysOnScreen) {
    test::World world;
    world->ui().SetScreenSize({1000, 500});
    struct Case {
        const char* what;
        UiInsets given, kept;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"a notch", {80, 0, 0, 0}, {80, 0, 0, 0}},
        {"negative bands count as none", {-20, 10, -1, 0}, {0, 10, 0, 0}},
        // 900 + 300 of 1000 px: narrowed by one factor to three quarters, keeping their ratio.
        {"too wide", {900, 0, 300, 0}, {562.5f, 0, 187.5f, 0}},
        {"too tall", {0, 500, 0, 500}, {0, 187.5f, 0, 187.5f}},
    };
    for (const Case& c : cases) {
        world->ui().SetSafeInsets(c.given);
        const UiInsets kept = world->ui().safeInsets();
        EXPECT_FLOAT_EQ(kept.left, c.kept.left) << c.what;
        EXPECT_FLOAT_EQ(kept.top, c.kept.top) << c.what;
        EXPECT_FLOAT_EQ(kept.right, c.kept.right) << c.what;
        EXPECT_FLOAT_EQ(kept.bottom, c.kept.bottom) << c.what;
    }
}

} // namespace
} // namespace pt
