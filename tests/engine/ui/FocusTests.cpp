// The focus a gamepad moves through the buttons: what can hold it (shown, taking presses, on top
// at its centre, on the screen) and the ring drawn around it.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

class Focus : public ::testing::Test {
protected:
    test::World w;
    Ui& ui = w->ui();
    Object* canvas = test::MakeCanvas(w.scene());
    Object* Add(const std::string& name, Vec2 pos, Object* parent = nullptr) {
        Object* o = test::MakeRect(w.scene(), parent ? parent : canvas, name, pos, {200, 80});
        o->Add<Image>();
        o->Add<Button>();
        return o;
    }
    std::vector<Object*> Candidates() {
        std::vector<Object*> out;
        for (Button* b : ui.FocusCandidates()) out.push_back(&b->object());
        return out;
    }
    // The quads of the ring: the ones in the focus colour.
    std::vector<UiRect> Ring() {
        std::vector<UiRect> out;
        for (const UiQuad& q : ui.BuildDrawList().quads)
            if (q.color == Ui::kFocusColor) out.push_back(q.rect);
        return out;
    }
};

TEST_F(Focus, OnlyButtonsAPressCouldReachCanHoldIt) {
    Object* open = Add("Open", {0, 0});
    Object* hidden = Add("Hidden", {0, 120});
    hidden->Hide();
    Object* off = Add("Off", {0, 0});
    off->Get<Button>()->interactable = false;
    off->Get<RectTransform>()->anchoredPosition = {300, 0};
    Object* group = test::MakeRect(w.scene(), canvas, "Blocked", {0, 0}, {0, 0});
    group->Add<CanvasGroup>()->interactable = false;
    Add("InBlockedGroup", {-300, 0}, group);
    Add("Offscreen", {2000, 0});  // a panel still sliding in
    Object* covered = Add("Covered", {0, -200});
    Object* cover = test::MakeRect(w.scene(), canvas, "Cover", {0, -200}, {400, 200});
    cover->Add<Image>();  // drawn later, on top: it takes the press
    EXPECT_EQ(Candidates(), std::vector<Object*>{open});
    cover->Hide();
    EXPECT_EQ(Candidates(), (std::vector<Object*>{open, covered}));
}

TEST_F(Focus, TheRingIsDrawnAroundTheFocusOnlyWhileShownAndReachable) {
    Object* b = Add("B", {0, 0});  // 200x80 in the middle of 1280x720: (540, 320) .. (740, 400)
    ui.RefreshFocus();
    ASSERT_EQ(ui.focused(), b->Get<Button>());
    EXPECT_TRUE(Ring().empty()) << "not before the pad is used";
    ui.SetFocusShown(true);
    auto ring = Ring();
    ASSERT_EQ(ring.size(), 4u);
    UiRect r = b->Get<RectTransform>()->screenRect();
    for (const UiRect& edge : ring) {
        // Every edge lies outside the button, so its label stays readable.
        bool outside = edge.xMax() <= r.x || edge.x >= r.xMax() || edge.yMax() <= r.y || edge.y >= r.yMax();
        EXPECT_TRUE(outside) << edge.x << "," << edge.y << " " << edge.width << "x" << edge.height;
    }
    b->Hide();
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_TRUE(Ring().empty());
}

TEST_F(Focus, ActivatingClicksTheFocusedButtonAtItsCentre) {
    Object* b = Add("B", {100, 50});
    int clicks = 0;
    b->Get<Button>()->AddClickHandler([&] { ++clicks; });
    EXPECT_FALSE(ui.ActivateFocus().has_value()) << "no focus yet";
    ui.RefreshFocus();
    auto at = ui.ActivateFocus();
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(*at, b->Get<RectTransform>()->screenRect().center());
}

} // namespace
} // namespace pt
