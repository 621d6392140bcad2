// Anchored-position tweens: durations, end positions, easing, game time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Steps a test world frame by frame and checks where tweened rectangles stand after a known number
// of frames, 60 of them making one second of game time. The fixture starts four tweens together,
// and its tests continue from that moment. The remaining tests cover replacing a tween, a tween
// with no duration, and the easing curves on their own.
constexpr float kDt = 1.0f / 60.0f;

// The menu's entrance: a panel and three buttons slide in from off screen; the panel and the
// first button take 1 s, the second 2 s, the third 3 s.
class MenuEntrance : public ::testing::Test {
protected:
    void SetUp() override {
        Object* canvas = test::MakeCanvas(world.scene());
        panel = test::MakeRect(world.scene(), canvas, "Panel", {0, -800}, {600, 400})->Get<RectTransform>();
        // The buttons start at x = -900, -1000 and -1100, a distance the easing test relies on.
        for (int i = 0; i < 3; ++i)
            buttons.push_back(test::MakeRect(world.scene(), canvas, "B" + std::to_string(i), {-900.0f - 100 * i, 50}, {200, 80})->Get<RectTransform>());
        world.Frames(1);
        world->ui().Tween(*panel, {0, 0}, 1);
        float t = 1;
        for (RectTransform* b : buttons) {
            world->ui().Tween(*b, {0, 0}, t);
            t += 1;
        }
    }
    // Frames until the rectangle arrives, at most limit.
    static int FramesToArrive(test::World& w, RectTransform* r, int limit) {
        // Runs a frame before looking, so the count starts at 1 and goes on from wherever the
        // world already stands.
        for (int n = 1; n <= limit; ++n) {
            w.Frames(1);
            if (!w->ui().IsTweening(*r)) return n;
        }
        // No expected count is negative, so running out of frames fails the caller's comparison.
        return -1;
    }
    test::World world;
    RectTransform* panel = nullptr;
    std::vector<RectTransform*> buttons;
};

TEST_F(MenuEntrance, EachArrivesAfterItsDurationAtItsTarget) {
    world.Frames(59);
    EXPECT_TRUE(world->ui().IsTweening(*panel)) << "not yet 1 s";
    EXPECT_NE(panel->anchoredPosition, Vec2(0, 0));
    world.Frames(1);
    EXPECT_FALSE(world->ui().IsTweening(*panel));
    EXPECT_EQ(panel->anchoredPosition, Vec2(0, 0)) << "exactly the target, no rounding";
    EXPECT_EQ(buttons[0]->anchoredPosition, Vec2(0, 0));
    EXPECT_TRUE(world->ui().IsTweening(*buttons[1]));
    // 60 frames have already run, so 60 more make the 120 of a 2 s tween. The next call starts at
    // frame 120 and ends at 180, so the order of these checks matters.
    EXPECT_EQ(FramesToArrive(world, buttons[1], 200), 60) << "the second takes 2 s";
    EXPECT_EQ(buttons[1]->anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(FramesToArrive(world, buttons[2], 200), 60) << "the third takes 3 s";
    EXPECT_EQ(buttons[2]->anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(world->ui().activeTweens(), 0u);
}

TEST_F(MenuEntrance, TheDefaultEasingSlowsIntoTheTarget) {
    world.Frames(30);  // half of the panel's second
    // Out-quad: three quarters of the way at half the time.
    EXPECT_NEAR(panel->anchoredPosition.y, -800 * 0.25f, 1.0f);
    // The third button is 0.5 s into 3 s, one sixth of its time. Out-quad leaves (5/6)², about
    // 0.69, of the way, so x is near -764.
    EXPECT_NEAR(buttons[2]->anchoredPosition.x, -1100 * (1 - Evaluate(kDefaultEase, 0.5f / 3)), 1.0f);
}

TEST_F(MenuEntrance, TweensStandStillAtTimeScaleZero) {
    world.Frames(30);
    Vec2 at = panel->anchoredPosition;
    world->SetTimeScale(0);
    // Two seconds' worth of frames would finish the panel's tween if it ignored the time scale.
    world.Frames(120);
    EXPECT_EQ(panel->anchoredPosition, at);
    world->SetTimeScale(1);
    // 30 frames before the pause and 30 after it make up the full second.
    world.Frames(30);
    EXPECT_EQ(panel->anchoredPosition, Vec2(0, 0));
}

TEST_F(MenuEntrance, ARemovedRectangleEndsItsTween) {
    world->Remove(&buttons[2]->object());
    world.Frames(2);
    // None of the four tweens can finish within two frames, so a count of three means that only
    // the removed button's has gone.
    EXPECT_EQ(world->ui().activeTweens(), 3u);
}

TEST(Tween, ANewTweenOfTheSameRectangleReplacesTheOld) {
    test::World world;
    auto* r = test::MakeRect(world.scene(), test::MakeCanvas(world.scene()), "R", {0, 0}, {10, 10})->Get<RectTransform>();
    bool firstDone = false, secondDone = false;
    world->ui().Tween(*r, {100, 0}, 1, Ease::Linear, [&] { firstDone = true; });
    world.Frames(30);
    EXPECT_NEAR(r->anchoredPosition.x, 50, 0.01f);
    // The new tween starts from the current x of 50 and also ends there. Any later change in x
    // would therefore mean the old tween, heading for 100, was still running.
    world->ui().Tween(*r, {50, 100}, 0.5f, Ease::Linear, [&] { secondDone = true; });
    world.Frames(15);
    EXPECT_NEAR(r->anchoredPosition.y, 50, 0.01f);
    EXPECT_NEAR(r->anchoredPosition.x, 50, 0.01f);
    world.Frames(15);
    EXPECT_EQ(r->anchoredPosition, Vec2(50, 100));
    EXPECT_TRUE(secondDone);
    // A replaced tween never calls its completion callback.
    EXPECT_FALSE(firstDone);
    world->ui().Tween(*r, {1, 2}, 0);
    // No frame runs in between, so Tween itself must set the position.
    EXPECT_EQ(r->anchoredPosition, Vec2(1, 2)) << "no duration: there at once";
}

TEST(Ease, StartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad}) {
        EXPECT_EQ(Evaluate(e, 0), 0);
        EXPECT_EQ(Evaluate(e, 1), 1);
        EXPECT_EQ(Evaluate(e, 2), 1) << "past the end stays at the end";
        float prev = 0;
        for (int i = 1; i <= 10; ++i) {
            float v = Evaluate(e, i / 10.0f);
            // The curve may level off but never turn back.
            EXPECT_GE(v, prev);
            prev = v;
        }
    }
}

} // namespace
} // namespace pt
