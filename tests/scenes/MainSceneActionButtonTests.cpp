// What the level's buttons say and when they show, on the real level scene: the action button
// names what the kitten does where it stands (eat, drink, pick up), and the press is seen on the
// kitten; the pounce is offered only in the levels with creatures to fight.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/ui/Text.hpp"
#include "tests/scenes/LevelRouteFixture.hpp"

namespace pt::test {
namespace {

std::string RootOf(int level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Levels/Level%02d", level);
    return buf;
}

struct WordCase {
    int level;
    const char* word;
};

class ActionWord : public LevelRouteTest, public ::testing::WithParamInterface<WordCase> {};

// Walks the level's stages up to the first that waits for the action button, reads the button
// there and presses it. (Level 4's biscuit, round the shed, is eaten in its own tests.)
TEST_P(ActionWord, TheButtonSaysWhatTheKittenDoesAndTheKittenIsSeenDoingIt) {
    const WordCase& c = GetParam();
    PlayToControls(c.level);
    bool met = false;
    for (DirectionCheckpoint* cp : Chain(RootOf(c.level))) {
        SCOPED_TRACE(cp->object().Path());
        if (!cp->ActionButton) {
            ASSERT_TRUE(Visit(*cp));
            WaitForControls();
            continue;
        }
        ASSERT_TRUE(Reach(cp->transform().position(), [&] { return cp->armed(); }));
        ASSERT_TRUE(shown(gm->ActionButton));
        EXPECT_EQ(gm->ActionButton->object().GetInChildren<Text>()->text, c.word);
        const std::string clip = cp->ActionAnim.name;
        Tap(gm->ActionButton->object());
        auto* clips = kitten().Find("Model")->Get<ClipPlayer>();
        EXPECT_TRUE(clips->IsPlaying(clip)) << "the kitten is seen playing " << clip;
        met = true;
        break;
    }
    EXPECT_TRUE(met) << "a stage of the level waits for the action button";
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, ActionWord,
                         ::testing::Values(WordCase{0, "Eat"}, WordCase{2, "Eat"}, WordCase{11, "Eat"},
                                           WordCase{7, "Drink"}, WordCase{6, "Pick up"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class PounceOffer : public MainSceneTest, public ::testing::WithParamInterface<int> {};

// The fights (the levels with rats and chickens) offer the bite and the pounce with the briefing's
// OK; elsewhere neither shows, nor the pounce's recharge.
TEST_P(PounceOffer, OnlyWhereThereIsSomethingToPounce) {
    const int level = GetParam();
    const bool fight = level == 5 || level == 9 || level == 13;
    PlayToControls(level);
    w.Frames(1);
    EXPECT_TRUE(shown(gm->ButonsCanvas));
    EXPECT_EQ(shown(gm->CfppButtons[3]), fight) << "the pounce";
    EXPECT_EQ(shown(gm->CfppButtons[1]), fight) << "the bite";
    EXPECT_FALSE(shown(gm->CfppButtons[4])) << "no recharge before a pounce";

    // A pounce from the keyboard where the button is hidden brings neither the button nor its
    // recharge on screen.
    w->input().SetButton("Fire2", true);
    w.Frames(1);
    w->input().SetButton("Fire2", false);
    EXPECT_FALSE(shown(gm->CfppButtons[3]));
    EXPECT_EQ(shown(gm->CfppButtons[4]), fight);
    w.Seconds(7.1);
    EXPECT_EQ(shown(gm->CfppButtons[3]), fight) << "back after the recharge only where it was";
    EXPECT_FALSE(shown(gm->CfppButtons[4]));
}

INSTANTIATE_TEST_SUITE_P(Levels, PounceOffer, ::testing::Range(0, 14),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
} // namespace pt::test
