// The slide-in: every tween starts in the frame the component starts, the panel takes PanelTime,
// button i takes ButtonTime + i, and ButtonTime keeps its raised value.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/menus/UIAnim.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Each case describes one slide-in scene and when its rectangles should get home. The
// parameterized test builds the scene text from the case, steps it frame by frame and notes when
// each rectangle first sits at the origin, then compares those times with the list. The arrivals
// must hold one entry for the panel plus one per button. A separate test covers a screen that is
// hidden at first.
struct SlideCase {
    const char* label;
    const char* fields;            // the UIAnim's own fields in the scene, beyond Panel and Button
    int buttons;
    std::vector<double> arrivals;  // panel first, then each button, seconds after the start
    float buttonTimeAfter;
};

class UIAnimSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(UIAnimSlide, EachRectangleArrivesHomeAtItsTime) {
    const SlideCase& c = GetParam();
    std::string buttons, paths;
    for (int i = 0; i < c.buttons; ++i) {
        std::string n = "B" + std::to_string(i);
        // The leading comma is needed because the buttons follow the Unmoved child in the same
        // array.
        buttons += R"(, {"name": ")" + n + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [-600, )" +
                   std::to_string(40 * i) + "]}]}";
        paths += std::string(i ? ", " : "") + "\"Canvas/Panel/" + n + "\"";
    }
    test::ContentFolder content;
    // The case's fields go straight after the Button array, so a non-empty string must begin with
    // its own comma.
    content.Write("scenes/Slide.json", std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "UIAnim", "Panel": "Canvas/Panel", "Button": [)") + paths + "]" + c.fields + R"(}],
        "children": [{"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, -500]}], "children": [
        {"name": "Unmoved", "components": [{"type": "RectTransform", "anchoredPosition": [7, 7]}]})" + buttons + "]}]}]}");
    test::World w(content.path());
    w.Load("Slide");

    std::vector<std::string> rects{"Canvas/Panel"};
    for (int i = 0; i < c.buttons; ++i) rects.push_back("Canvas/Panel/B" + std::to_string(i));
    // -1 marks a rectangle that has not arrived; one that never does keeps it and fails the
    // comparison below.
    std::vector<double> arrived(rects.size(), -1);
    w.Frames(1);
    // Taken after the first frame, the one in which the component starts its tweens.
    double start = w->time().time;
    // 600 frames are 10 s, well past the longest arrival of 3 s.
    for (int frame = 0; frame < 60 * 10; ++frame) {
        w.Frames(1);
        for (size_t i = 0; i < rects.size(); ++i) {
            RectTransform& r = *w->Find(rects[i])->Get<RectTransform>();
            // Exact equality works only if a finished tween lands precisely on its target. The -1
            // check keeps the first arrival from being overwritten.
            if (arrived[i] < 0 && r.anchoredPosition == Vec2{0, 0}) arrived[i] = w->time().time - start;
        }
    }
    ASSERT_EQ(c.arrivals.size(), rects.size());
    // The tolerance is a frame and a half, 0.025 s, since arrivals are seen only at frame ends.
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_NEAR(arrived[i], c.arrivals[i], 1.5 / 60) << rects[i];
    EXPECT_FLOAT_EQ(w->Find("Canvas")->Get<UIAnim>()->ButtonTime, c.buttonTimeAfter);
    EXPECT_EQ(w->Find("Canvas/Panel/Unmoved")->Get<RectTransform>()->anchoredPosition, (Vec2{7, 7})) << "only the listed rectangles move";
    EXPECT_EQ(w->ui().activeTweens(), 0u);
}

// ButtonTime goes up by one per button. In OwnTimes it starts at 2, so the two buttons take 2 s
// and 3 s and it ends at 4; without buttons it stays at its default of 1.
INSTANTIATE_TEST_SUITE_P(
    UIAnim, UIAnimSlide,
    ::testing::Values(SlideCase{"Defaults", "", 3, {1, 1, 2, 3}, 4},
                      SlideCase{"OwnTimes", R"(, "PanelTime": 0.5, "ButtonTime": 2)", 2, {0.5, 2, 3}, 4},
                      SlideCase{"PanelOnly", "", 0, {1}, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UIAnim, TheSlideWaitsForItsScreenToBeShown) {
    test::ContentFolder content;
    content.Write("scenes/Slide.json", R"({"objects": [{"name": "Canvas", "active": false, "components": [{"type": "Canvas"},
        {"type": "UIAnim", "Panel": "Canvas/Panel"}],
        "children": [{"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, -500]}]}]}]})");
    test::World w(content.path());
    w.Load("Slide");
    // Three times the panel's default 1 s, so a slide that ignored the hidden screen would be over
    // by now.
    w.Seconds(3);
    RectTransform& panel = *w->Find("Canvas/Panel")->Get<RectTransform>();
    EXPECT_EQ(panel.anchoredPosition, (Vec2{0, -500}));
    w->Find("Canvas")->Show();
    w.Frames(1);
    EXPECT_TRUE(w->ui().IsTweening(panel));
    w.Seconds(1.05);
    EXPECT_EQ(panel.anchoredPosition, (Vec2{0, 0}));
}

} // namespace
} // namespace pt
