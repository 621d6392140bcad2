// The real "LevelSelector" scene: buttons painted open or locked from "SavedLevel", the lock kept
// by LevelSelect and said on screen, a pick going through "Loading", the back key, the reset button, and a won level
// opening the next button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/store/IntStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/CLManager.hpp"
#include "game/menus/CLProgress.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kButtons = 14;

class LevelSelectorScene : public ::testing::Test {
protected:
    ProgressStore store() { return ProgressStore(w->store()); }
    // Opens the selector with "SavedLevel" set (or never written) and runs its first frame.
    void Open(std::optional<int> savedLevel) {
        if (savedLevel) store().WriteInt(StoreKeys::SavedLevel, *savedLevel);
        w.Load("LevelSelector");
        w.Frames(1);
    }
    Object* Button(int level) { return w->Find("Canvas/Levels/Level" + std::to_string(level)); }
    std::string Picture(int level) { return Button(level)->Get<Image>()->sprite.name; }
    bool NumberShown(int level) { return Button(level)->child(0)->activeInHierarchy(); }
    // Taps the middle of a level button on screen, through the UI's hit-testing.
    void Tap(Object* button) {
        w->ui().Tap(button->Get<RectTransform>()->screenRect().center());
        w.Frames(1);
    }

    // With the developer's tools: the store reset is among what these tests press.
    test::World w{test::WorldOptions{.developerTools = true}};
};

TEST_F(LevelSelectorScene, TheSceneHasFourteenButtonsThatReadCleanly) {
    Open(std::nullopt);
    ASSERT_NE(w->Find("Canvas/Levels"), nullptr);
    EXPECT_EQ(w->Find("Canvas/Levels")->childCount(), static_cast<size_t>(kButtons));
    for (int i = 0; i < kButtons; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Button(i), nullptr);
        EXPECT_NE(Button(i)->Get<pt::Button>(), nullptr);
        EXPECT_EQ(Button(i)->child(0)->Get<Text>()->text, std::to_string(i + 1));
    }
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
}

TEST_F(LevelSelectorScene, PaintsOpenAndLockedButtonsFromSavedLevel) {
    struct Case {
        std::optional<int> saved;
        int open;  // buttons 0..open-1 are open
        int tutorialAfter;
    } cases[] = {
        {std::nullopt, 1, 0},  // fresh store: only level 0, and the tutorial shows again
        {0, 1, 0},
        {5, 6, 1},             // "Tutorial" is left as it was
        {13, 14, 1},
        {14, 14, 1},           // after the last level is won
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("SavedLevel " + (c.saved ? std::to_string(*c.saved) : std::string("never written")));
        w->store().Clear();
        store().WriteInt(StoreKeys::Tutorial, 1);
        Open(c.saved);
        EXPECT_EQ(w->FindFirst<CLManager>()->levelID, c.saved.value_or(0));
        for (int i = 0; i < kButtons; ++i) {
            bool open = i < c.open;
            EXPECT_EQ(Picture(i), open ? "level_" + std::to_string(i) : "lock") << "button " << i;
            EXPECT_EQ(NumberShown(i), open) << "button " << i;
            EXPECT_TRUE(Button(i)->activeInHierarchy()) << "a locked button is still shown";
        }
        EXPECT_EQ(store().ReadInt(StoreKeys::Tutorial), c.tutorialAfter);
    }
}

TEST_F(LevelSelectorScene, ALockedPickIsRefusedAndLogged) {
    store().WriteInt(StoreKeys::Level, 1);
    Open(1);
    Tap(Button(2));
    Tap(Button(13));
    EXPECT_EQ(w.log().Count("Level is Locked"), 2);
    EXPECT_EQ(store().ReadInt(StoreKeys::Level), 1) << "the level key keeps its old value";
    w.Frames(2);
    EXPECT_EQ(w->name(), "LevelSelector");
    EXPECT_EQ(Picture(2), "lock") << "the screen is unchanged";
}

// A tap on a locked level does something a player can see: the line under the grid names the
// level tapped and the one whose win opens it, as the buttons number them (from 1).
TEST_F(LevelSelectorScene, ALockedTapSaysWhichWinOpensTheLevelForAMoment) {
    Open(1);
    Object* hint = w->Find("Canvas/LockedHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeInHierarchy()) << "nothing to say before a tap";
    struct Case {
        int button;
        const char* says;
    } cases[] = {
        {2, "Level 3 opens after level 2 is won."},  // the next one to open
        {13, "Level 14 opens after level 13 is won."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(Button(c.button));
        EXPECT_TRUE(hint->activeInHierarchy());
        EXPECT_EQ(hint->Get<Text>()->text, c.says);
    }
    // Each tap shows the line for the whole time again, then it goes.
    const float shown = w->FindFirst<CLManager>()->hintSeconds;
    w.Seconds(shown - 0.3);
    Tap(Button(5));
    w.Seconds(shown - 0.3);
    EXPECT_TRUE(hint->activeInHierarchy()) << "the later tap's time is not cut short by the earlier one";
    EXPECT_EQ(hint->Get<Text>()->text, "Level 6 opens after level 5 is won.");
    w.Seconds(0.5);
    EXPECT_FALSE(hint->activeInHierarchy());
    EXPECT_EQ(w->name(), "LevelSelector");
}

TEST_F(LevelSelectorScene, AnOpenPickWritesTheLevelAndGoesThroughLoading) {
    Open(4);
    Tap(Button(4));
    EXPECT_FALSE(w.log().Has("Level is Locked"));
    EXPECT_EQ(store().ReadInt(StoreKeys::Level), 4);
    EXPECT_EQ(w->name(), "Loading");
    EXPECT_EQ(w->Find("Canvas/Levels"), nullptr) << "the selector is gone";
}

TEST_F(LevelSelectorScene, TheOnScreenBackButtonLeavesForTheMainMenu) {
    Open(3);
    Object* back = w->Find("Canvas/Back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w->Find("Canvas/Back/Icon")->Get<Image>()->sprite.name, "icon-back");
    Tap(back);
    w.Frames(1);
    EXPECT_EQ(w->name(), "MainMenu");
    EXPECT_EQ(store().ReadInt(StoreKeys::SavedLevel), 3) << "nothing stored changes on the way";
}

// One Back press leaves the selector for the main menu, and only that: the key still held while the
// menu comes up is not the menu's, so its exit dialog stays closed until Back goes down again.
TEST_F(LevelSelectorScene, OneBackPressLeavesForTheMainMenuAndGoesNoFurther) {
    Open(0);
    w.Frames(30);
    EXPECT_EQ(w->name(), "LevelSelector");
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_EQ(w->name(), "MainMenu");
    Object* exit = w->Find("DialogCanvas/ExitCanvas");
    ASSERT_NE(exit, nullptr);
    w.Frames(40);  // held all the while
    EXPECT_EQ(w->name(), "MainMenu");
    EXPECT_FALSE(exit->activeInHierarchy()) << "the press that left the selector opened the exit dialog";
    w->input().SetKey(Key::Back, false);
    w.Frames(2);
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_TRUE(exit->activeInHierarchy()) << "a press of its own opens it";
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

TEST_F(LevelSelectorScene, TheResetButtonWipesTheStoreAndReopensWithLevelZeroOnly) {
    store().WriteInt(StoreKeys::TotalMoney, 900);
    store().WriteInt("Hat3", 1);
    Open(9);
    ASSERT_EQ(Picture(9), "level_9");
    Tap(w->Find("Canvas/Reset"));
    EXPECT_EQ(w->name(), "LevelSelector");
    w.Frames(1);  // the reopened selector starts
    EXPECT_EQ(Picture(0), "level_0");
    EXPECT_EQ(Picture(1), "lock");
    EXPECT_FALSE(NumberShown(1));
    auto left = w->store().All();
    ASSERT_EQ(left.size(), 1u) << "only the tutorial flag the reopened selector writes";
    EXPECT_EQ(left[0], (std::pair<std::string, int32_t>{"Tutorial", 0}));
}

TEST_F(LevelSelectorScene, WinningALevelOpensTheNextButton) {
    Open(std::nullopt);
    Tap(Button(0));
    ASSERT_EQ(w->name(), "Loading");
    // The level scene's progression component, as the level controller calls it on a win.
    auto* progress = w->CreateObject("GameManager")->Add<CLProgress>();
    progress->UpdateLevel("Level", store().ReadInt(StoreKeys::Level));
    EXPECT_TRUE(w.log().Has("Proceed to Level 1"));
    EXPECT_EQ(store().ReadInt(StoreKeys::SavedLevel), 1);
    EXPECT_EQ(store().ReadInt(StoreKeys::Level), 1);

    w.Load("LevelSelector");  // the success dialog's next button
    w.Frames(1);
    EXPECT_EQ(Picture(1), "level_1");
    EXPECT_TRUE(NumberShown(1));
    EXPECT_EQ(Picture(2), "lock");
    Tap(Button(1));
    EXPECT_EQ(w->name(), "Loading");
}

} // namespace
} // namespace pt
