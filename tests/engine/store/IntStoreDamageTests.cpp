#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>

namespace pt {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Complaints;
using test::ReadBytes;
using test::WriteBytes;

// The damaged store files set aside in folder (their journal companions not counted).
std::vector<fs::path> SetAside(const fs::path& folder) {
    static const std::regex name(R"(progress\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

size_t Find(const Bytes& bytes, std::string_view text) {
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(at, bytes.end()) << "no \"" << text << "\" in the file";
    return static_cast<size_t>(at - bytes.begin());
}

using Damage = std::function<void(Bytes&)>;

Damage CutTo(size_t size) {
    return [size](Bytes& b) { b.resize(std::min(size, b.size())); };
}
Damage CutEnd(size_t count) {
    return [count](Bytes& b) { b.resize(b.size() - count); };
}
Damage FlipAt(size_t offset) {
    return [offset](Bytes& b) { b.at(offset) ^= 0x5a; };
}
Damage FlipLast() {
    return [](Bytes& b) { b.back() ^= 0x5a; };
}
// Flips the byte offset places into the first occurrence of text.
Damage FlipIn(std::string text, size_t offset) {
    return [text, offset](Bytes& b) { b.at(Find(b, text) + offset) ^= 0x5a; };
}
// Rewrites every occurrence of from with to, of the same length. The tests do not link SQLite, so a
// table of the wrong shape is made by editing the stored table definition in place, which leaves a
// well-formed file.
Damage Rewrite(std::string from, std::string to) {
    return [from, to](Bytes& b) {
        ASSERT_EQ(from.size(), to.size());
        Find(b, from);
        for (auto at = b.begin(); (at = std::search(at, b.end(), from.begin(), from.end())) != b.end();)
            at = std::copy(to.begin(), to.end(), at);
    };
}
Damage Replace(std::string text) {
    return [text](Bytes& b) { b.assign(text.begin(), text.end()); };
}

struct DamageCase {
    const char* name;
    Damage damage;
    const char* reason; // a fragment the log line must hold; empty where SQLite words it
};

class DamagedStore : public testing::TestWithParam<DamageCase> {
protected:
    // A store with enough keys that its table has a page of its own.
    void SetUp() override {
        Log log;
        auto store = IntStore::Open(folder_.path(), log);
        ASSERT_TRUE(store->Set("TotalMoney", 200));
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(store->Set("Item_" + std::to_string(i), i));
        store.reset();
        ASSERT_TRUE(Complaints(log).empty());
        ASSERT_FALSE(fs::exists(file() += "-wal")) << "closing should fold the log into the file";
    }
    fs::path file() const { return folder_ / "progress.db"; }

    test::TempFolder folder_;
};

TEST_P(DamagedStore, IsSetAsideWithAMessageAndAFreshStoreTakesOver) {
    Bytes bytes = ReadBytes(file());
    ASSERT_EQ(bytes.size(), 8192u) << "the cases below expect a header page and one table page";
    GetParam().damage(bytes);
    WriteBytes(file(), bytes);

    Log log;
    auto store = IntStore::Open(folder_.path(), log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->File(), file());
    EXPECT_TRUE(store->All().empty());

    const auto aside = SetAside(folder_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the damaged file is kept exactly as it was found";

    const auto complaints = Complaints(log);
    ASSERT_EQ(complaints.size(), 1u);
    const std::string& line = complaints[0];
    EXPECT_NE(line.find("Progress store " + file().string() + " is damaged ("), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(line.find("moved it aside to " + aside[0].string()), std::string::npos) << line;

    EXPECT_TRUE(store->Set("TotalMoney", 7));
    store.reset();

    // The next start finds the fresh store healthy: no message, nothing more set aside.
    Log again;
    store = IntStore::Open(folder_.path(), again);
    EXPECT_TRUE(Complaints(again).empty());
    EXPECT_EQ(store->Get("TotalMoney"), 7);
    EXPECT_EQ(SetAside(folder_.path()), aside);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStore,
    testing::Values(DamageCase{"Empty", CutTo(0), "the file is empty"},
                    DamageCase{"CutToOneByte", CutTo(1), "no progress table"},
                    DamageCase{"CutInsideTheHeader", CutTo(50), ""},
                    DamageCase{"CutToTheHeaderPage", CutTo(4096), ""},
                    DamageCase{"CutInsideTheTablePage", CutEnd(100), ""},
                    DamageCase{"FlippedMagic", FlipAt(0), "not a database"},
                    DamageCase{"FlippedPageSize", FlipAt(16), "not a database"},
                    DamageCase{"FlippedWriteVersion", FlipAt(18), "write version"},
                    DamageCase{"FlippedHeaderPageType", FlipAt(100), ""},
                    DamageCase{"FlippedTableDefinition", FlipIn("CREATE TABLE", 2), "malformed database schema"},
                    DamageCase{"FlippedTablePageType", FlipAt(4096), ""},
                    DamageCase{"FlippedKey", FlipIn("TotalMoney", 3), "fails its check"},
                    DamageCase{"FlippedValue", FlipIn("TotalMoney", 10), "fails its check"},
                    DamageCase{"FlippedChecksum", FlipLast(), "fails its check"},
                    DamageCase{"TextFile", Replace("TotalMoney=200\nSavedLevel=3\n"), "not a database"},
                    DamageCase{"TableUnderAnotherName", Rewrite("progress", "progresz"), "no progress table"},
                    DamageCase{"TableWithAnotherColumn", Rewrite("value", "worth"), "another layout"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// Damage twice within a second: the second file set aside must not replace the first.
TEST(DamagedStoreTwice, EveryDamagedFileIsKept) {
    test::TempFolder folder;
    for (const char* content : {"first broken file", "second broken file"}) {
        WriteBytes(folder / "progress.db", Bytes(content, content + std::strlen(content)));
        Log log;
        auto store = IntStore::Open(folder.path(), log);
        EXPECT_EQ(Complaints(log).size(), 1u);
    }
    const auto aside = SetAside(folder.path());
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& f : aside) {
        const Bytes b = ReadBytes(f);
        contents.emplace_back(b.begin(), b.end());
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

} // namespace
} // namespace pt
