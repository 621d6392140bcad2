// Recording a finished level: the level key names the next level; "SavedLevel" only rises, with
// its log line each time it does.
#include <gtest/gtest.h>

#include <optional>

#include "engine/runtime/Scene.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/CLProgress.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// One call of UpdateLevel: the state before it, its argument, and the state and log expected after
// it.
struct Case {
    const char* what;
    std::optional<int> savedBefore;  // nullopt: never written
    int currentLevel;
    int level;                        // "Level" afterwards
    int savedAfter;
    const char* logLine;              // "" when none
};

// The level key becomes the current level plus 1, and SavedLevel becomes the larger of that and
// its old value. Winning level 1 with 4 saved gives Level 2 and leaves 4. Winning level 5 with 6
// saved gives 6, which is equal and not higher, so nothing is logged.
const Case kCases[] = {
    {"fresh store, level 0 won", std::nullopt, 0, 1, 1, "Proceed to Level 1"},
    {"the highest open level won", 3, 3, 4, 4, "Proceed to Level 4"},
    {"an earlier level won again", 4, 1, 2, 4, ""},
    {"the last level won", 13, 13, 14, 14, "Proceed to Level 14"},
    {"replay after winning level 7", 8, 6, 7, 8, ""},
    {"the same level won twice", 6, 5, 6, 6, ""},
};

TEST(CLProgress, UpdateLevelWritesTheNextLevelAndOnlyRaisesSavedLevel) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        test::World w;
        ProgressStore store(w->store());
        // Left unwritten for the first case, so that a missing key is tested and not a stored 0.
        if (c.savedBefore) store.WriteInt(StoreKeys::SavedLevel, *c.savedBefore);
        auto* progress = w->CreateObject("GameManager")->Add<CLProgress>();
        progress->UpdateLevel(std::string(StoreKeys::Level), c.currentLevel);
        EXPECT_EQ(store.ReadInt(StoreKeys::Level), c.level);
        EXPECT_EQ(store.ReadInt(StoreKeys::SavedLevel), c.savedAfter);
        // An empty string starts with its terminating zero, so this is false for the cases without
        // a log line.
        if (*c.logLine) {
            EXPECT_EQ(w.log().Count(c.logLine), 1);
        } else {
            // Looks for the fragment without a number, so a line about any level would fail the
            // case.
            EXPECT_FALSE(w.log().HasFragment("Proceed to Level"));
        }
    }
}

// The second call must lower the level key from 4 to 2 while SavedLevel stays at 4. The log has to
// hold one entry in total, so the replay may not write a line of any kind.
TEST(CLProgress, ASequenceOfWinsAndReplays) {
    test::World w;
    ProgressStore store(w->store());
    auto* progress = w->CreateObject("GameManager")->Add<CLProgress>();
    store.WriteInt(StoreKeys::SavedLevel, 3);
    progress->UpdateLevel("Level", 3);  // level 3 won
    progress->UpdateLevel("Level", 1);  // level 1 won again
    EXPECT_EQ(store.ReadInt(StoreKeys::Level), 2);
    EXPECT_EQ(store.ReadInt(StoreKeys::SavedLevel), 4);
    ASSERT_EQ(w.log().Entries().size(), 1u);
    EXPECT_EQ(w.log().Entries()[0].text, "Proceed to Level 4");
}

} // namespace
} // namespace pt
