// What the UI hands the renderer: quads in draw order, fills applied, hidden things left out.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    float amount;
    UiRect rect;  // expected, screen pixels
    Vec2 uv0, uv1;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

// A 200x100 bar whose top-left is at (100, 50) on the screen.
TEST_P(ImageFill, ClipsTheQuadAndItsUv) {
    const FillCase& c = GetParam();
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    auto* image = test::MakeRect(world.scene(), canvas, "Bar", {100, -50}, {200, 100}, {0, 1}, {0, 1})->Add<Image>();
    image->sprite = "bar";
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    UiDrawList list = world->ui().BuildDrawList();
    if (c.rect.width == 0 || c.rect.height == 0) {
        EXPECT_TRUE(list.quads.empty()) << "an empty bar draws nothing";
        return;
    }
    ASSERT_EQ(list.quads.size(), 1u);
    const UiQuad& q = list.quads[0];
    EXPECT_EQ(q.texture, UiTexture::Sprite);
    EXPECT_EQ(q.sprite, "bar");
    EXPECT_NEAR(q.rect.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(q.rect.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(q.rect.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(q.rect.height, c.rect.height, 1e-3f);
    EXPECT_NEAR(q.uv0.x, c.uv0.x, 1e-5f);
    EXPECT_NEAR(q.uv0.y, c.uv0.y, 1e-5f);
    EXPECT_NEAR(q.uv1.x, c.uv1.x, 1e-5f);
    EXPECT_NEAR(q.uv1.y, c.uv1.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFill,
    ::testing::Values(
        FillCase{"full", FillMethod::Horizontal, FillOrigin::Start, 1, {100, 50, 200, 100}, {0, 0}, {1, 1}},
        FillCase{"left_quarter", FillMethod::Horizontal, FillOrigin::Start, 0.25f, {100, 50, 50, 100}, {0, 0}, {0.25f, 1}},
        FillCase{"right_quarter", FillMethod::Horizontal, FillOrigin::End, 0.25f, {250, 50, 50, 100}, {0.75f, 0}, {1, 1}},
        // From the bottom: the lower part of the screen rectangle and of the picture.
        FillCase{"bottom_60", FillMethod::Vertical, FillOrigin::Start, 0.6f, {100, 90, 200, 60}, {0, 0.4f}, {1, 1}},
        FillCase{"top_60", FillMethod::Vertical, FillOrigin::End, 0.6f, {100, 50, 200, 60}, {0, 0}, {1, 0.6f}},
        FillCase{"empty", FillMethod::Horizontal, FillOrigin::Start, 0, {100, 50, 0, 0}, {0, 0}, {0, 0}},
        // Out of range is clamped: a health bar never overfills.
        FillCase{"over_one", FillMethod::Horizontal, FillOrigin::Start, 1.7f, {100, 50, 200, 100}, {0, 0}, {1, 1}},
        FillCase{"below_zero", FillMethod::Vertical, FillOrigin::Start, -0.5f, {100, 50, 0, 0}, {0, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawList, FollowsHierarchyOrderAndLeavesOutWhatIsNotShown) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    Object* back = test::MakeRect(world.scene(), canvas, "Back", {0, 0}, {100, 100});
    back->Add<Image>()->color = {1, 0, 0, 1};
    Object* hidden = test::MakeRect(world.scene(), back, "Hidden", {0, 0}, {10, 10});
    hidden->Add<Image>();
    hidden->Hide();
    Object* disabled = test::MakeRect(world.scene(), canvas, "Disabled", {0, 0}, {10, 10});
    disabled->Add<Image>()->SetEnabled(false);
    Object* front = test::MakeRect(world.scene(), canvas, "Front", {0, 0}, {50, 50});
    front->Add<Image>()->color = {0, 0, 1, 1};
    // A second canvas with a higher sort order draws over the first, though made earlier.
    Object* overlay = test::MakeCanvas(world.scene(), "Overlay");
    overlay->Get<Canvas>()->sortOrder = 5;
    Object* top = test::MakeRect(world.scene(), overlay, "Top", {0, 0}, {20, 20});
    top->Add<Image>()->color = {0, 1, 0, 1};
    Object* under = test::MakeCanvas(world.scene(), "Under");
    under->Get<Canvas>()->sortOrder = -1;
    test::MakeRect(world.scene(), under, "Floor", {0, 0}, {30, 30})->Add<Image>()->color = {1, 1, 0, 1};

    UiDrawList list = world->ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 4u);
    EXPECT_EQ(list.quads[0].color, Color(1, 1, 0, 1));
    EXPECT_EQ(list.quads[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(list.quads[2].color, Color(0, 0, 1, 1));
    EXPECT_EQ(list.quads[3].color, Color(0, 1, 0, 1));
    EXPECT_EQ(list.quads[1].texture, UiTexture::None) << "no sprite: a plain colour";
    EXPECT_EQ(list.screen, Ui::kDefaultScreen);
}

TEST(DrawList, CanvasGroupAlphaAndButtonStateTintTheImage) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    canvas->Add<CanvasGroup>()->alpha = 0.5f;
    Object* b = test::MakeRect(world.scene(), canvas, "B", {0, 0}, {100, 100});
    b->Add<Image>();
    auto* button = b->Add<Button>();
    UiDrawList list = world->ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].color, Color(1, 1, 1, 0.5f));
    button->interactable = false;
    list = world->ui().BuildDrawList();
    EXPECT_LT(list.quads[0].color.r, 1.0f) << "a button that takes no presses looks it";
    EXPECT_LT(list.quads[0].color.a, 0.5f);
}

TEST(DrawList, TextBecomesGlyphQuadsOnTheFontAtlas) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    auto* text = test::MakeRect(world.scene(), canvas, "Label", {0, 0}, {400, 100})->Add<Text>();
    text->text = "Hi <color=#ff0000>there</color>";
    text->fontSize = 20;
    text->alignment = TextAlignment::MiddleCenter;
    UiDrawList list = world->ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 7u) << "one quad per visible glyph, none for the space";
    for (const UiQuad& q : list.quads) {
        EXPECT_EQ(q.texture, UiTexture::Font);
        EXPECT_GT(q.uv1.x, q.uv0.x);
        // Centred in the 400x100 box at (440, 310).
        EXPECT_GT(q.rect.x, 440);
        EXPECT_LT(q.rect.xMax(), 840);
        EXPECT_GT(q.rect.y, 310);
        EXPECT_LT(q.rect.yMax(), 410);
    }
    EXPECT_EQ(list.quads[0].color, Color::Black());
    EXPECT_EQ(list.quads[6].color, Color(1, 0, 0, 1));
    // Centring: the gap on the left is the gap on the right.
    float left = list.quads.front().rect.x - 440, right = 840 - list.quads.back().rect.xMax();
    EXPECT_NEAR(left, right, 4.0f);

    // A new colour (a fade, say) reaches the glyphs in the text's own colour, not the tagged ones,
    // with the glyphs where they were.
    const UiRect firstAt = list.quads[0].rect;
    text->color = {0.2f, 0.4f, 1, 0.5f};
    list = world->ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 7u);
    EXPECT_EQ(list.quads[0].color, Color(0.2f, 0.4f, 1, 0.5f));
    EXPECT_EQ(list.quads[1].color, Color(0.2f, 0.4f, 1, 0.5f));
    EXPECT_EQ(list.quads[6].color, Color(1, 0, 0, 1));
    EXPECT_EQ(list.quads[0].rect.x, firstAt.x);
    EXPECT_EQ(list.quads[0].rect.y, firstAt.y);
}

// A text is laid out once for its string and box: moving its panel (to positions that round its
// corners differently each frame) or scaling it keeps the layout, the glyphs moved and stretched
// with the panel; a new string or a box of another size lays it out again.
TEST(DrawList, AMovedOrScaledTextKeepsItsLayout) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    Object* panel = test::MakeRect(world.scene(), canvas, "Panel", {0, 0}, {300, 200});
    Object* label = test::MakeRect(world.scene(), panel, "Label", {0, 0}, {-20, -20});
    label->Get<RectTransform>()->anchorMin = {0, 0};
    label->Get<RectTransform>()->anchorMax = {1, 1};  // the panel less a margin, wrapping inside it
    auto* text = label->Add<Text>();
    text->text = "Eat biscuit and don't get caught for 45 sec.";
    text->fontSize = 24;
    const UiDrawList still = world->ui().BuildDrawList();
    ASSERT_GT(still.quads.size(), 20u);
    ASSERT_GT(still.quads.back().rect.y, still.quads.front().rect.yMax()) << "the text wraps onto more than one line";
    EXPECT_EQ(text->layouts(), 1);

    auto* rect = panel->Get<RectTransform>();
    for (int frame = 1; frame <= 60; ++frame) {
        rect->anchoredPosition = {-513.37f + frame * 17.113f, 211.7f - frame * 3.917f};
        UiDrawList moved = world->ui().BuildDrawList();
        ASSERT_EQ(moved.quads.size(), still.quads.size());
        const Vec2 by{moved.quads[0].rect.x - still.quads[0].rect.x, moved.quads[0].rect.y - still.quads[0].rect.y};
        for (size_t i = 0; i < moved.quads.size(); ++i) {
            EXPECT_NEAR(moved.quads[i].rect.x - by.x, still.quads[i].rect.x, 0.01f);
            EXPECT_NEAR(moved.quads[i].rect.y - by.y, still.quads[i].rect.y, 0.01f);
        }
    }
    EXPECT_EQ(text->layouts(), 1) << "moving laid nothing out again";

    rect->anchoredPosition = {0, 0};
    const UiRect full = world->ui().ScreenRect(*label->Get<RectTransform>());
    panel->transform.localScale = {0.5f, 0.5f, 1};
    UiDrawList half = world->ui().BuildDrawList();
    EXPECT_EQ(text->layouts(), 1) << "scaling laid nothing out again";
    ASSERT_EQ(half.quads.size(), still.quads.size()) << "the same lines, shrunk";
    // The label's own rectangle shrinks (its margin does not), and its glyphs with it.
    const UiRect small = world->ui().ScreenRect(*label->Get<RectTransform>());
    ASSERT_LT(small.width, full.width * 0.6f);
    const float kx = small.width / full.width, ky = small.height / full.height;
    for (size_t i = 0; i < half.quads.size(); ++i) {
        EXPECT_NEAR(half.quads[i].rect.width, still.quads[i].rect.width * kx, 0.01f);
        EXPECT_NEAR(half.quads[i].rect.x - small.x, (still.quads[i].rect.x - full.x) * kx, 0.01f);
        EXPECT_NEAR(half.quads[i].rect.y - small.y, (still.quads[i].rect.y - full.y) * ky, 0.01f);
    }
    panel->transform.localScale = {0, 0, 1};
    for (const UiQuad& q : world->ui().BuildDrawList().quads) EXPECT_LE(q.rect.width, 0) << "scaled to nothing, no glyph covers a pixel";

    panel->transform.localScale = {1, 1, 1};
    text->text = "Get 150 points within 90 seconds";
    world->ui().BuildDrawList();
    EXPECT_EQ(text->layouts(), 2) << "a new string";
    rect->sizeDelta = {600, 200};
    const UiDrawList wide = world->ui().BuildDrawList();
    EXPECT_EQ(text->layouts(), 3) << "a wider box";
    EXPECT_NEAR(wide.quads.back().rect.y, wide.quads.front().rect.y, 10) << "in the wider box the string fits one line";
}

// Laying out all of a UI ahead (a level does it while it loads) lays out hidden texts too, at
// the boxes they will be shown in, but none in a part left out; the count covers every quad that
// may be drawn. Shown later, a text drawn the same as one laid out when shown.
TEST(DrawList, LayingOutAheadCoversHiddenTextsButNotThoseLeftOut) {
    test::World world;
    Object* canvas = test::MakeCanvas(world.scene());
    Object* dialog = test::MakeRect(world.scene(), canvas, "Dialog", {0, 0}, {300, 200});
    dialog->Add<Image>();
    auto* title = test::MakeRect(world.scene(), dialog, "Title", {0, 40}, {280, 60})->Add<Text>();
    title->text = "Level complete!";
    Object* other = test::MakeRect(world.scene(), canvas, "Other", {0, -150}, {300, 60});
    auto* otherText = other->Add<Text>();
    otherText->text = "Not here";
    dialog->Hide();
    other->Hide();

    const Object* leave[] = {other};
    const size_t quads = world->ui().LayOutAll(leave);
    EXPECT_EQ(title->layouts(), 1);
    EXPECT_EQ(otherText->layouts(), 0) << "the part left out";
    EXPECT_EQ(quads, 1 + std::string("Levelcomplete!").size()) << "the dialog's image and its glyphs";

    dialog->Show();
    const UiDrawList shown = world->ui().BuildDrawList();
    EXPECT_EQ(title->layouts(), 1) << "shown, it keeps the layout made ahead";
    Text fresh;
    fresh.text = title->text;
    UiDrawList again;
    AppendText(again, world->ui().font(), fresh, world->ui().ScreenRect(*title->object().Get<RectTransform>()), 1, 1);
    ASSERT_EQ(shown.quads.size(), 1 + again.quads.size());
    for (size_t i = 0; i < again.quads.size(); ++i) {
        EXPECT_NEAR(shown.quads[i + 1].rect.x, again.quads[i].rect.x, 0.01f);
        EXPECT_NEAR(shown.quads[i + 1].rect.y, again.quads[i].rect.y, 0.01f);
    }
}

} // namespace
} // namespace pt
