// Every screen of the game and the level's HUD laid out at the shapes the game is played on (4:3
// tablets, 16:9 and 19.5:9 phones, from 800x600 up to 2560x1440): every control and text is on
// the screen, no two of them overlap, and every button's label fits on its button. Each shape is
// played twice: on a plain screen, and on one with a notch on the left, rounded corners on the
// right and a gesture bar along the bottom, where nothing may reach into those bands.
//
// What counts as one piece of the layout: walking down from a screen canvas (a root of the scene;
// the bars that float over creatures go with them), the first object that draws something (an
// image that is not clear, a text with words). Pieces stretched over the whole screen (backdrops,
// the hurt flash) and clear press areas (the touch pad) are left out: they lie under everything.
// Under a modal backdrop nothing is read: the dialog over it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/Ui.hpp"
#include "game/menus/InAppPurchase.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/MenuManager.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

struct Piece {
    std::string path;
    UiRect screen;
};

bool Draws(const Object& o) {
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* im = dynamic_cast<const Image*>(c.get()); im && im->color.a > 0.02f) return true;
        if (auto* tx = dynamic_cast<const Text*>(c.get()); tx && !tx->text.empty()) return true;
    }
    return false;
}

// The text without its rich-text tags, for measuring.
std::string Plain(const Text& t) {
    std::string out;
    for (const TextRun& run : ParseRichText(t.text, {}, t.richText)) out += run.text;
    return out;
}

void Collect(Object& o, Vec2 screen, std::vector<Piece>& out) {
    if (!o.activeInHierarchy()) return;
    auto* rect = o.Get<RectTransform>();
    if (rect && !o.Get<Canvas>() && Draws(o)) {
        UiRect r = rect->screenRect();
        bool wholeScreen = r.width >= screen.x - 1 && r.height >= screen.y - 1;
        if (!wholeScreen) out.push_back({o.Path(), r});
        if (!wholeScreen) return;
        // A modal backdrop dims what lies under it and takes its presses: only what is drawn over
        // it is read.
        if (auto* im = o.Get<Image>(); im && im->enabled() && im->raycastTarget) out.clear();
    }
    for (Object* child : o.children()) Collect(*child, screen, out);
}

std::vector<Piece> Pieces(Scene& scene) {
    std::vector<Piece> out;
    Vec2 screen = scene.ui().screenSize();
    std::vector<Canvas*> roots;
    for (Canvas* canvas : scene.FindAll<Canvas>())
        if (canvas->object().activeInHierarchy() && !canvas->object().parent()) roots.push_back(canvas);
    // In draw order, so a backdrop clears what an earlier canvas put under it.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : roots) Collect(canvas->object(), screen, out);
    return out;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    constexpr float kSlack = 1;  // pixels: edges that touch are not an overlap
    return a.x + kSlack < b.xMax() && b.x + kSlack < a.xMax() && a.y + kSlack < b.yMax() && b.y + kSlack < a.yMax();
}

// Every shown text's lines, wrapped as drawn, stay inside its rectangle: a long text never runs
// over the title or the buttons around it.
void ExpectTextsFit(Scene& scene, const std::string& where) {
    for (Text* text : scene.FindAll<Text>()) {
        if (text->text.empty() || !text->object().activeInHierarchy() || !text->enabled()) continue;
        auto* rect = text->object().Get<RectTransform>();
        if (!rect) continue;
        UiRect r = rect->screenRect();
        float scale = r.height / std::max(rect->canvasRect().height, 1e-3f);
        UiDrawList glyphs;
        AppendText(glyphs, scene.ui().font(), *text, r, scale, 1);
        float top = r.yMax(), bottom = r.y;
        for (const UiQuad& q : glyphs.quads) {
            top = std::min(top, q.rect.y);
            bottom = std::max(bottom, q.rect.yMax());
        }
        const float slack = 6 * scale;  // a descender or an accent may reach past a tight box
        EXPECT_TRUE(top >= r.y - slack && bottom <= r.yMax() + slack)
            << where << ": the text of " << text->object().Path() << " runs out of its rectangle (" << top << ".." << bottom
            << " in " << r.y << ".." << r.yMax() << ")";
    }
}

// A finger needs about 9 mm (48 dp) to hit a button without hitting its neighbour. On a landscape
// phone 411 dp tall the 720-unit layout height makes 48 dp about 84 units; a 4:3 tablet lays out
// wider than 720, so the units there are larger still.
constexpr float kSmallestTouch = 84;

// Every button a press can reach now is big enough to touch on both sides.
void ExpectTouchable(Scene& scene, const std::string& where) {
    for (Button* button : scene.ui().FocusCandidates()) {
        UiRect r = button->object().Get<RectTransform>()->canvasRect();
        EXPECT_GE(std::min(r.width, r.height), kSmallestTouch - 0.5f)
            << where << ": " << button->object().Path() << " is " << r.width << "x" << r.height << " units, too small to touch";
    }
}

// The part of the screen clear of its unsafe bands, pixels.
UiRect SafePart(const Ui& ui) {
    const Vec2 screen = ui.screenSize();
    const UiInsets in = ui.safeInsets();
    return {in.left, in.top, screen.x - in.left - in.right, screen.y - in.top - in.bottom};
}

bool Inside(const UiRect& r, const UiRect& bounds) {
    return r.x >= bounds.x - 0.5f && r.y >= bounds.y - 0.5f && r.xMax() <= bounds.xMax() + 0.5f && r.yMax() <= bounds.yMax() + 0.5f;
}

// Checks the layout of what the scene shows now, at the size the UI is set to.
void ExpectReadable(Scene& scene, const std::string& where) {
    ExpectTouchable(scene, where);
    const UiRect safe = SafePart(scene.ui());
    std::vector<Piece> pieces = Pieces(scene);
    EXPECT_FALSE(pieces.empty()) << where;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const UiRect& r = pieces[i].screen;
        EXPECT_TRUE(Inside(r, safe)) << where << ": " << pieces[i].path << " is cut off at the screen's edge or reaches under its notch ("
                                     << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(r, pieces[j].screen)) << where << ": " << pieces[i].path << " overlaps " << pieces[j].path;
    }
    ExpectTextsFit(scene, where);
    // A button's label fits on it in one line.
    const Font& font = scene.ui().font();
    for (Button* button : scene.FindAll<Button>()) {
        if (!button->object().activeInHierarchy()) continue;
        for (Object* child : button->object().children()) {
            auto* label = child->Get<Text>();
            if (!label || !child->activeInHierarchy()) continue;
            UiRect r = child->Get<RectTransform>()->screenRect();
            float scale = r.height / std::max(child->Get<RectTransform>()->canvasRect().height, 1e-3f);
            float width = MeasureLine(font, Plain(*label), static_cast<float>(label->fontSize) * scale, label->bold);
            EXPECT_LE(width, r.width + 0.5f) << where << ": the label '" << label->text << "' of " << button->object().Path()
                                             << " is wider than its button";
        }
        // An icon on a button lies inside it and clear of the words the label really takes up.
        UiRect face = button->object().Get<RectTransform>()->screenRect();
        for (Object* icon : button->object().children()) {
            auto* image = icon->Get<Image>();
            if (!image || !image->sprite || !icon->activeInHierarchy() || !icon->Get<RectTransform>()) continue;
            UiRect r = icon->Get<RectTransform>()->screenRect();
            EXPECT_TRUE(r.x >= face.x - 0.5f && r.xMax() <= face.xMax() + 0.5f && r.y >= face.y - 0.5f && r.yMax() <= face.yMax() + 0.5f)
                << where << ": the icon " << icon->Path() << " sticks out of its button";
            for (Object* child : button->object().children()) {
                auto* label = child->Get<Text>();
                if (!label || label->text.empty() || !child->activeInHierarchy()) continue;
                UiRect lr = child->Get<RectTransform>()->screenRect();
                float scale = lr.height / std::max(child->Get<RectTransform>()->canvasRect().height, 1e-3f);
                float width = MeasureLine(font, Plain(*label), static_cast<float>(label->fontSize) * scale, label->bold);
                // A centred line: its words take the middle `width` of the label's rectangle.
                UiRect words{lr.x + (lr.width - width) / 2, lr.y, width, lr.height};
                EXPECT_FALSE(Overlap(r, words)) << where << ": the icon " << icon->Path() << " covers the label '" << label->text << "'";
            }
        }
    }
}

struct ScreenSize {
    std::string name;
    Vec2 pixels;
    UiInsets insets;
    friend void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }
};

const ScreenSize kSizes[] = {
    {"Tablet800x600", {800, 600}, {}},     {"Tablet1024x768", {1024, 768}, {}}, {"Phone1280x720", {1280, 720}, {}},
    {"Phone2340x1080", {2340, 1080}, {}}, {"Phone2560x1440", {2560, 1440}, {}},
};

// Each size again, held sideways with the notch on the left: about what a 19.5:9 phone reports
// (a cut-out of 130 px and a gesture bar of 63 px at 1080 px high), in proportion to the height.
std::vector<ScreenSize> Notched() {
    std::vector<ScreenSize> out;
    for (const ScreenSize& s : kSizes) {
        const float h = s.pixels.y;
        out.push_back({s.name + "WithNotch", s.pixels, {0.12f * h, 0, 0.04f * h, 0.058f * h}});
    }
    return out;
}

class ScreenLayout : public MainSceneTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        w->ui().SetScreenSize(GetParam().pixels);
        w->ui().SetSafeInsets(GetParam().insets);
    }
    void TearDown() override { w.ExpectNoErrors(); }
};

TEST_P(ScreenLayout, TheMenusReadWithNothingOverlappingOrCutOff) {
    w.Load("MainMenu");
    w.Seconds(MenuManager::kWaitSeconds + 3.5);
    ExpectReadable(w.scene(), "main menu");
    w.scene().Find("MenuController")->Get<MainMenu>()->ShowExitCanvas();
    w.Frames(1);
    ExpectReadable(w.scene(), "exit dialog");
    w.scene().Find("MenuController")->Get<MainMenu>()->NOExit();
    auto& settings = *w.scene().Find("SettingsCanvas")->Get<SettingsPanel>();
    // The settings panel and each screen behind its buttons.
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"settings", [&] { settings.Open(); }},
        {"controls chart", [&] { settings.ShowControls(); }},
        {"credits", [&] { settings.ShowCredits(); }},
        {"erase question", [&] { settings.AskReset(); }},
    };
    for (const auto& [name, open] : panels) {
        open();
        w.Frames(1);
        ExpectReadable(w.scene(), name);
        settings.Close();
        w.Frames(1);
    }
    // The shop with nothing to spend and with coins, on an owned and on an unowned look.
    for (int coins : {0, 5000}) {
        store().WriteInt("TotalMoney", coins);
        w.Load("Inapp");
        w.Frames(1);
        ExpectReadable(w.scene(), "shop with " + std::to_string(coins) + " coins");
        InAppPurchase::instance->NextButton();
        w.Frames(1);
        ExpectReadable(w.scene(), "shop on an unowned coat with " + std::to_string(coins) + " coins");
    }
    for (int saved : {0, 5, 13}) {
        store().WriteInt("SavedLevel", saved);
        w.Load("LevelSelector");
        w.Frames(1);
        ExpectReadable(w.scene(), "level selector at SavedLevel " + std::to_string(saved));
    }
    w.Load("Loading");
    w.Frames(1);
    ExpectReadable(w.scene(), "loading screen");
}

TEST_P(ScreenLayout, TheLevelHudReadsWithNothingOverlappingOrCutOff) {
    store().WriteInt("Tutorial", 1);
    PlayToControls(0);
    w.Frames(1);
    ExpectReadable(w.scene(), "level 0 with its map");
    PlayToControls(8);
    w.Seconds(1);
    ASSERT_TRUE(shown(gm->RunText));
    ExpectReadable(w.scene(), "level 8 with its banner, countdown and points");
    for (int level : {5, 9, 13}) {
        PlayToControls(level);
        find("GameCanvas/HealthBack").Show();  // as after the kitten's first bite
        ExpectReadable(w.scene(), "level " + std::to_string(level) + " with the attack buttons, the health bar and the kill count");
    }
}

TEST_P(ScreenLayout, TheLevelDialogsReadWithNothingOverlappingOrCutOff) {
    store().WriteInt("Tutorial", 1);
    Play(0);
    for (const char* dialog : {"InfoBox", "PauseBox", "SuccessBox", "FailedBox", "SkipBox", "RateBox", "VideoNotAvailPopup"}) {
        Object& box = find(std::string("GameCanvas/") + dialog);
        box.Show();
        UiRect frame = box.Get<RectTransform>()->screenRect();
        const UiRect safe = SafePart(w->ui());
        EXPECT_TRUE(frame.x >= safe.x - 0.5f && frame.xMax() <= safe.xMax() + 0.5f) << dialog << " is cut off or reaches under the notch";
        // Its title, message and buttons stay inside it and apart.
        std::vector<Object*> parts;
        for (Object* child : box.children())
            if (child->activeInHierarchy() && child->Get<RectTransform>() && Draws(*child)) parts.push_back(child);
        for (size_t i = 0; i < parts.size(); ++i) {
            UiRect r = parts[i]->Get<RectTransform>()->screenRect();
            EXPECT_TRUE(r.x >= frame.x - 0.5f && r.xMax() <= frame.xMax() + 0.5f && r.y >= frame.y - 0.5f && r.yMax() <= frame.yMax() + 0.5f)
                << dialog << "/" << parts[i]->name << " sticks out of the dialog";
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(r, parts[j]->Get<RectTransform>()->screenRect())) << dialog << ": " << parts[i]->name << " overlaps " << parts[j]->name;
        }
        ExpectReadable(w.scene(), dialog);
        box.Hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, ::testing::ValuesIn(kSizes), [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(SizesWithNotch, ScreenLayout, ::testing::ValuesIn(Notched()), [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pt::test
