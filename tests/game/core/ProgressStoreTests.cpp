/*
 * Pins down how progress is kept as named integers: a key never written reads 0, a write shows at
 * once, and a wipe leaves nothing behind. The values live in an IntStore, and a ProgressStore is
 * only built over one, so several can share the same values. The contract tests get a new store
 * from the fixture each time, while the restart test opens one folder three times in turn, so its
 * values must pass through the disk. Both also demand that the log holds no complaints. The last
 * test fixes the spelling and the bounds of the slot keys.
 */
#include "game/core/ProgressStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "game/core/StoreKeys.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace pt {
namespace {

// The same contract holds for the store on disk and the one in memory that headless runs use.
enum class Backing { File, Memory };

// The store is declared last, so it is destroyed before the log and the folder it was opened with.
class ProgressStoreContract : public testing::TestWithParam<Backing> {
protected:
    void SetUp() override {
        store_ = GetParam() == Backing::File ? IntStore::Open(folder_.path(), log_) : IntStore::InMemory(log_);
        ASSERT_TRUE(store_);
    }
    // Checked after each contract test, so a store that returns the right values but complains on
    // the way still fails.
    void TearDown() override { EXPECT_TRUE(test::Complaints(log_).empty()); }

    // Builds a new ProgressStore at each call, as each scene does; it must not outlive the
    // fixture's store.
    ProgressStore progress() { return ProgressStore(*store_); }

    test::TempFolder folder_;
    Log log_;
    std::unique_ptr<IntStore> store_;
};

TEST_P(ProgressStoreContract, EveryKeyReadsZeroOnAFreshInstall) {
    const ProgressStore p = progress();
    for (auto key : {StoreKeys::TotalMoney, StoreKeys::SavedLevel, StoreKeys::Level, StoreKeys::Tutorial,
                     StoreKeys::SelectedObject(0), StoreKeys::SelectedObject(1), StoreKeys::SelectedObject(2),
                     StoreKeys::StartScene, StoreKeys::Loading, StoreKeys::ActivePlayer, StoreKeys::FreeMode})
        EXPECT_EQ(p.ReadInt(key), 0) << key;
    // An ownership key comes from the shop's content; it too starts as "not owned".
    EXPECT_EQ(p.ReadInt("Hat_Crown"), 0);
}

TEST_P(ProgressStoreContract, AWriteIsVisibleAtOnceAndToLaterScenes) {
    ProgressStore levelScene = progress();
    levelScene.WriteInt(StoreKeys::TotalMoney, 200);
    EXPECT_EQ(levelScene.ReadInt(StoreKeys::TotalMoney), 200);
    levelScene.WriteInt(StoreKeys::TotalMoney, 150);
    EXPECT_EQ(levelScene.ReadInt(StoreKeys::TotalMoney), 150);

    // The next scene builds its own ProgressStore over the same store.
    const ProgressStore menuScene = progress();
    EXPECT_EQ(menuScene.ReadInt(StoreKeys::TotalMoney), 150);
}

TEST_P(ProgressStoreContract, KeysAreCaseSensitive) {
    ProgressStore p = progress();
    // If case were ignored, the second write would replace the first and "Level" would read 5.
    p.WriteInt("Level", 3);
    p.WriteInt("level", 5);
    p.WriteInt("loading", 1);
    EXPECT_EQ(p.ReadInt("Level"), 3);
    EXPECT_EQ(p.ReadInt("level"), 5);
    EXPECT_EQ(p.ReadInt("LEVEL"), 0);
    EXPECT_EQ(p.ReadInt("loading"), 1);
    EXPECT_EQ(p.ReadInt("Loading"), 0);
}

TEST_P(ProgressStoreContract, HoldsTheWholeInt32Range) {
    ProgressStore p = progress();
    // Each value overwrites the one before under the same key, so a lost write shows as the
    // previous value. That also tests 0 properly: it follows -1, so it cannot pass merely as the
    // default of an unwritten key.
    for (int32_t value : {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 20000, INT32_MAX - 1, INT32_MAX}) {
        p.WriteInt(StoreKeys::TotalMoney, value);
        EXPECT_EQ(p.ReadInt(StoreKeys::TotalMoney), value);
    }
}

TEST_P(ProgressStoreContract, ClearAllRemovesEveryKey) {
    ProgressStore p = progress();
    p.WriteInt(StoreKeys::TotalMoney, 900);
    p.WriteInt(StoreKeys::SavedLevel, 6);
    p.WriteInt(StoreKeys::SelectedObject(2), 4);
    p.WriteInt("Sock_Striped", 1);

    p.ClearAll();
    EXPECT_EQ(p.ReadInt(StoreKeys::TotalMoney), 0);
    EXPECT_EQ(p.ReadInt(StoreKeys::SavedLevel), 0);
    EXPECT_EQ(p.ReadInt(StoreKeys::SelectedObject(2)), 0);
    EXPECT_EQ(p.ReadInt("Sock_Striped"), 0);
    // Reading 0 cannot tell a removed key from one set to zero; an empty listing can.
    EXPECT_TRUE(store_->All().empty());

    // The shop's reset writes the balance straight after the wipe.
    p.WriteInt(StoreKeys::TotalMoney, 20000);
    EXPECT_EQ(p.ReadInt(StoreKeys::TotalMoney), 20000);
    EXPECT_EQ(p.ReadInt(StoreKeys::SavedLevel), 0);
}

INSTANTIATE_TEST_SUITE_P(Backings, ProgressStoreContract, testing::Values(Backing::File, Backing::Memory),
                         [](const testing::TestParamInfo<Backing>& info) {
                             // The test framework accepts only letters, digits and underscores in
                             // these names.
                             return info.param == Backing::File ? "File" : "Memory";
                         });

TEST(ProgressStoreRestart, ValuesAndWipesSurviveARestart) {
    test::TempFolder folder;
    Log log;
    {
        // Each block closes its store at the closing brace, so the next Open has to read back what
        // was left in the folder. The two extreme values check that the stored form keeps the full
        // range as well.
        auto store = IntStore::Open(folder.path(), log);
        ProgressStore p(*store);
        p.WriteInt(StoreKeys::Level, 14);
        p.WriteInt(StoreKeys::SavedLevel, 14);
        p.WriteInt(StoreKeys::TotalMoney, INT32_MIN);
        p.WriteInt(StoreKeys::SelectedObject(1), INT32_MAX);
    }
    {
        auto store = IntStore::Open(folder.path(), log);
        ProgressStore p(*store);
        EXPECT_EQ(p.ReadInt(StoreKeys::Level), 14);
        EXPECT_EQ(p.ReadInt(StoreKeys::SavedLevel), 14);
        EXPECT_EQ(p.ReadInt(StoreKeys::TotalMoney), INT32_MIN);
        EXPECT_EQ(p.ReadInt(StoreKeys::SelectedObject(1)), INT32_MAX);
        // The wipe is the last act before the store closes, so the third opening shows whether it
        // was kept or the old values came back.
        p.ClearAll();
    }
    {
        auto store = IntStore::Open(folder.path(), log);
        EXPECT_TRUE(store->All().empty());
    }
    EXPECT_TRUE(test::Complaints(log).empty());
}

TEST(StoreKeys, SelectedObjectNamesTheThreeSlotsAndNoOther) {
    EXPECT_EQ(StoreKeys::SelectedObject(0), "SelectedObject[0]");
    EXPECT_EQ(StoreKeys::SelectedObject(2), "SelectedObject[2]");
    // The valid slots are 0 to 2, so 3 is the first one past the end and -1 checks the lower side.
    // Both throw instead of making a key that nothing else would read.
    EXPECT_THROW((void)StoreKeys::SelectedObject(3), std::out_of_range);
    EXPECT_THROW((void)StoreKeys::SelectedObject(-1), std::out_of_range);
}

} // namespace
} // namespace pt
