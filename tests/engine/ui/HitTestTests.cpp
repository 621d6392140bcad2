// Which button a press goes to: the top-most shown one that takes presses.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Two 200x200 buttons overlapping by half on a menu panel with a canvas group, and a third button
// outside the panel. Screen centres: A (540, 360), B (640, 360), Outside (1100, 100).
class Overlap : public ::testing::Test {
protected:
    // The handler keeps the name pointer itself, so the name must outlive the button; the string
    // literals passed below do. The image gives the button an area that catches presses.
    Button* MakeButton(Object* parent, const char* name, Vec2 pos, Vec2 size = {200, 200}) {
        Object* o = test::MakeRect(world.scene(), parent, name, pos, size);
        o->Add<Image>();
        auto* b = o->Add<Button>();
        b->AddClickHandler([this, name] { clicks.push_back(name); });
        return b;
    }
    // Members are initialised in the order they are declared, and each one below uses those above
    // it: the canvas needs the world, the panel needs the canvas, and the buttons need their
    // parent. B must also follow A to lie on top of it.
    test::World world;
    std::vector<std::string> clicks;
    Object* canvas = test::MakeCanvas(world.scene());
    // The panel has a group but no image, so it neither catches presses nor adds a quad to the
    // draw list.
    Object* panel = [&] {
        Object* p = test::MakeRect(world.scene(), canvas, "Panel", {0, 0}, {800, 600});
        p->Add<CanvasGroup>();
        return p;
    }();
    Button* a = MakeButton(panel, "A", {-100, 0});
    Button* b = MakeButton(panel, "B", {0, 0});
    // Offsets count from the screen's middle with y upwards: 640 + 460 = 1100 across and 360 - 260
    // = 100 down.
    Button* outside = MakeButton(canvas, "Outside", {460, 260});
    Ui& ui = world->ui();
};

TEST_F(Overlap, TheLaterSiblingIsOnTop) {
    // A spans x 440 to 640 and B spans 540 to 740, so 600 lies in both while 460 lies in A alone.
    // The tests below reuse these two points.
    EXPECT_EQ(ui.HitTest({600, 360}), b) << "in the overlap";
    EXPECT_EQ(ui.HitTest({460, 360}), a) << "A's own part";
    EXPECT_EQ(ui.HitTest({1100, 100}), outside);
    EXPECT_EQ(ui.HitTest({20, 20}), nullptr) << "empty screen";
    ui.Tap({600, 360});
    ui.Tap({460, 360});
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));
}

TEST_F(Overlap, AHiddenButtonLetsPressesThrough) {
    b->object().Hide();
    EXPECT_EQ(ui.HitTest({600, 360}), a);
    b->object().Show();
    // With the button switched off its image is still there and still takes the press.
    b->SetEnabled(false);
    // The search ends at the top-most thing that takes presses, even when no working button comes
    // of it, so A gets nothing until B's image is off too.
    EXPECT_EQ(ui.HitTest({600, 360}), nullptr);
    b->object().Get<Image>()->SetEnabled(false);
    EXPECT_EQ(ui.HitTest({600, 360}), a);
}

TEST_F(Overlap, ANonInteractableButtonOnTopTakesThePressAndDoesNothing) {
    b->interactable = false;
    EXPECT_EQ(ui.HitTest({600, 360}), nullptr);
    EXPECT_EQ(ui.Tap({600, 360}), nullptr);
    EXPECT_TRUE(clicks.empty()) << "the button under it does not get it either";
    EXPECT_EQ(ui.HitTest({460, 360}), a);
}

TEST_F(Overlap, ANonInteractableCanvasGroupBlocksEveryButtonUnderIt) {
    // The flag is set on the panel alone, yet it holds for A and B below it. Outside hangs from
    // the canvas directly, so of the three taps only its own clicks.
    panel->Get<CanvasGroup>()->interactable = false;
    ui.Tap({600, 360});
    ui.Tap({460, 360});
    ui.Tap({1100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Outside"}));
    // Drawn faded, still drawn.
    EXPECT_EQ(ui.BuildDrawList().quads.size(), 3u);
    panel->Get<CanvasGroup>()->interactable = true;
    ui.Tap({600, 360});
    EXPECT_EQ(clicks.back(), "B");
}

TEST_F(Overlap, ABackdropOverTheButtonsKeepsPressesFromThem) {
    // Made last under the canvas and as large as the screen, so it lies over the panel's buttons
    // and over Outside alike.
    Object* backdrop = test::MakeRect(world.scene(), canvas, "Backdrop", {0, 0}, {1280, 720});
    auto* dim = backdrop->Add<Image>();
    EXPECT_EQ(ui.Tap({600, 360}), nullptr);
    EXPECT_EQ(ui.Tap({1100, 100}), nullptr);
    dim->raycastTarget = false;  // decoration only
    EXPECT_EQ(ui.HitTest({600, 360}), b);
    backdrop->Hide();
    // Made a target again while hidden, so that hiding alone must be what lets the press through.
    dim->raycastTarget = true;
    EXPECT_EQ(ui.HitTest({600, 360}), b);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Overlap, ALabelOnAButtonBelongsToTheButton) {
    auto* label = test::MakeRect(world.scene(), &b->object(), "Label", {0, 0}, {180, 60})->Add<Text>();
    label->text = "Play";
    // With the label itself catching the press, the hit has to be traced up to the button that is
    // its parent.
    label->raycastTarget = true;
    EXPECT_EQ(ui.HitTest({640, 360}), b);
}

TEST_F(Overlap, APressClicksOnlyWhenItLiftsOverTheSameButton) {
    ui.PointerDown(0, {460, 360});
    EXPECT_TRUE(a->pressed());
    // 700 is past A's right edge at 640 and inside B. Neither clicks: A lost the lift and B never
    // had the press.
    ui.PointerMove(0, {700, 360});
    ui.PointerUp(0, {700, 360});  // lifted over B
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(a->pressed());
    ui.PointerDown(0, {460, 360});
    // A finger that drifts 10 pixels but stays within A still clicks.
    ui.PointerUp(0, {470, 370});
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(Overlap, TwoFingersPressTwoButtons) {
    // The ids are neither zero-based nor consecutive, and the fingers lift in the opposite order,
    // so each capture has to be found by its id. Clicks follow the order of lifting.
    ui.PointerDown(3, {460, 360});
    ui.PointerDown(7, {1100, 100});
    EXPECT_EQ(ui.CapturedBy(3), a);
    EXPECT_EQ(ui.CapturedBy(7), outside);
    ui.PointerUp(7, {1100, 100});
    ui.PointerUp(3, {460, 360});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Outside", "A"}));
}

TEST_F(Overlap, AButtonHiddenUnderAFingerLetsGoOfIt) {
    ui.PointerDown(0, {460, 360});
    a->object().Hide();
    // Called by hand, as no frame runs in this test.
    ui.ReleaseLostCaptures();
    EXPECT_EQ(ui.CapturedBy(0), nullptr);
    EXPECT_FALSE(a->pressed());
    // Shown again before the lift, so A is back under the finger and only the dropped capture can
    // prevent the click.
    a->object().Show();
    ui.PointerUp(0, {460, 360});
    EXPECT_TRUE(clicks.empty());
}

} // namespace
} // namespace pt
