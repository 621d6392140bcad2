#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pt {
namespace {

using test::Complaints;
using test::ReadBytes;
using test::WriteBytes;

// Keys reach SQLite as bound parameters, so a key is only ever data: quotes, SQL, a NUL byte and
// non-ASCII text all come back as they went in, and the table is still there after a restart.
TEST(IntStore, AnyKeyIsStoredAsData) {
    const std::string keys[] = {
        "",
        "it's",
        "x'); DROP TABLE progress; --",
        "\"Level\"",
        std::string("nul\0inside", 10),
        "naïve ключ 🐾",
        std::string(10000, 'k'),
    };
    test::TempFolder folder;
    Log log;
    {
        auto store = IntStore::Open(folder.path(), log);
        int32_t value = 1;
        for (const auto& key : keys) {
            EXPECT_TRUE(store->Set(key, value));
            EXPECT_EQ(store->Get(key), value++);
        }
    }
    auto store = IntStore::Open(folder.path(), log);
    int32_t value = 1;
    for (const auto& key : keys) EXPECT_EQ(store->Get(key), value++) << key.substr(0, 40);
    EXPECT_EQ(store->All().size(), std::size(keys));
    EXPECT_EQ(store->Get("nul"), std::nullopt);
    EXPECT_TRUE(Complaints(log).empty());
}

// A default string_view has no data pointer; it still names the empty key, not SQL's NULL.
TEST(IntStore, AnEmptyViewIsTheEmptyKey) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    EXPECT_TRUE(store->Set(std::string_view(), 42));
    EXPECT_EQ(store->Get(""), 42);
    EXPECT_TRUE(Complaints(log).empty());
}

TEST(IntStore, AllListsEveryValueSortedByKey) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    store->Set("b", 2);
    store->Set("a", 1);
    store->Set("B", 3);
    store->Set("a", 4);
    const std::vector<std::pair<std::string, int32_t>> expected = {{"B", 3}, {"a", 4}, {"b", 2}};
    EXPECT_EQ(store->All(), expected);
}

TEST(IntStore, OpensInAFolderItCreates) {
    test::TempFolder folder;
    Log log;
    const auto nested = folder / "a" / "b";
    auto store = IntStore::Open(nested, log);
    EXPECT_EQ(store->File(), nested / "progress.db");
    EXPECT_TRUE(std::filesystem::is_regular_file(nested / "progress.db"));
    EXPECT_TRUE(Complaints(log).empty());
}

// When no file can be had the game still runs: the store lives in memory and the log says why.
TEST(IntStore, UnusableFolderFallsBackToMemory) {
    test::TempFolder folder;
    const auto notAFolder = folder / "taken";
    WriteBytes(notAFolder, {'h', 'i'});
    Log log;
    auto store = IntStore::Open(notAFolder, log);

    ASSERT_EQ(Complaints(log).size(), 1u);
    EXPECT_NE(Complaints(log)[0].find(notAFolder.string()), std::string::npos) << Complaints(log)[0];
    EXPECT_TRUE(log.HasFragment("will not be saved"));
    EXPECT_TRUE(store->File().empty());
    // The value is kept for the session, and the store says it is not saving it.
    EXPECT_FALSE(store->Set("TotalMoney", 5));
    EXPECT_FALSE(store->saving());
    EXPECT_EQ(store->Get("TotalMoney"), 5);
    EXPECT_EQ(ReadBytes(notAFolder), (test::Bytes{'h', 'i'}));
}

TEST(IntStore, InMemoryKeepsNoFile) {
    Log log;
    auto store = IntStore::InMemory(log);
    EXPECT_TRUE(store->File().empty());
    EXPECT_TRUE(store->Set("Level", 2));
    EXPECT_EQ(store->Get("Level"), 2);
    EXPECT_TRUE(store->Clear());
    EXPECT_EQ(store->Get("Level"), std::nullopt);
}

// A start cut short while making a new store leaves only a draft beside it; the next start makes
// a new one quietly.
TEST(IntStore, LeftoverDraftIsReplacedQuietly) {
    test::TempFolder folder;
    WriteBytes(folder / "progress.db.new", {'h', 'a', 'l', 'f'});
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    EXPECT_TRUE(store->Set("Level", 1));
    EXPECT_TRUE(Complaints(log).empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "progress.db.new"));
}

// A log file whose store was deleted would be replayed into the new store; it is kept aside instead.
TEST(IntStore, JournalWithoutItsStoreIsSetAside) {
    test::TempFolder folder;
    const test::Bytes leftover(5000, 'w');
    WriteBytes(folder / "progress.db-wal", leftover);
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    ASSERT_EQ(Complaints(log).size(), 1u);
    EXPECT_TRUE(log.HasFragment((folder / "progress.db").string() + " is missing but its journal files are there"));
    EXPECT_TRUE(store->All().empty());
    EXPECT_TRUE(store->Set("Level", 1));

    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.damaged-") && name.ends_with("-wal")) {
            EXPECT_EQ(ReadBytes(entry.path()), leftover);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);

    store.reset();
    Log again;
    store = IntStore::Open(folder.path(), again);
    EXPECT_EQ(store->Get("Level"), 1);
    EXPECT_TRUE(Complaints(again).empty());
}

class DataFolderFromEnvironment : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames)
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    }
    void TearDown() override {
        for (const char* name : kNames) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    static void Put(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    static constexpr const char* kNames[] = {"PAWTRAIL_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DataFolderFromEnvironment, FirstUsableSettingWins) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/games/pt", "/xdg", "/home/kit", "/games/pt"},
        {nullptr, "/xdg", "/home/kit", "/xdg/pawtrail"},
        {"", "/xdg", "/home/kit", "/xdg/pawtrail"},
        {nullptr, "", "/home/kit", "/home/kit/.local/share/pawtrail"},
        // A relative XDG_DATA_HOME is invalid by the XDG rules.
        {nullptr, "relative/data", "/home/kit", "/home/kit/.local/share/pawtrail"},
        {nullptr, nullptr, "/home/kit", "/home/kit/.local/share/pawtrail"},
    };
    for (const auto& c : cases) {
        Put("PAWTRAIL_DATA_DIR", c.own);
        Put("XDG_DATA_HOME", c.xdg);
        Put("HOME", c.home);
        EXPECT_EQ(DefaultDataFolder(), std::filesystem::path(c.expected))
            << (c.own ? c.own : "-") << " " << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
}

} // namespace
} // namespace pt
