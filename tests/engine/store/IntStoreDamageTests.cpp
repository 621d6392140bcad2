/*
 * Damages the files of a saved store byte by byte, opens the store again, and judges the result by
 * the log messages, the files left in the folder and the values that can be read. The edits are
 * small functions over a byte buffer, built by helpers and applied while no store has the file
 * open. A damaged database must be moved aside with one message while a fresh store takes its
 * place; a damaged write-ahead log must be copied aside, and a torn last frame passes without a
 * message. The byte offsets rest on SQLite's file layout with 4096-byte pages.
 */
#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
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
    // The whole file name has to match, so names that go on with "-wal" are left out. The trailing
    // number is optional.
    static const std::regex name(R"(progress\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    // Directory iteration promises no order, and callers compare whole lists from two scans.
    std::sort(found.begin(), found.end());
    return found;
}

// Returns the offset of the first match. A miss is recorded as a failure and gives the buffer's
// size, which the checked access in FlipIn then rejects with an exception.
size_t Find(const Bytes& bytes, std::string_view text) {
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(at, bytes.end()) << "no \"" << text << "\" in the file";
    return static_cast<size_t>(at - bytes.begin());
}

using Damage = std::function<void(Bytes&)>;

Damage CutTo(size_t size) {
    // Taking the smaller size means a short file is never padded with zeros.
    return [size](Bytes& b) { b.resize(std::min(size, b.size())); };
}
Damage CutEnd(size_t count) {
    // The subtraction is unsigned, so count must not exceed the file's size. CutEnd(100) leaves
    // 8092 of 8192 bytes.
    return [count](Bytes& b) { b.resize(b.size() - count); };
}
Damage FlipAt(size_t offset) {
    // XOR with a nonzero value is sure to change the byte, and at() throws for an offset past the
    // end.
    return [offset](Bytes& b) { b.at(offset) ^= 0x5a; };
}
Damage FlipLast() {
    return [](Bytes& b) { b.back() ^= 0x5a; };
}
// Flips the byte offset places into the first occurrence of text.
Damage FlipIn(std::string text, size_t offset) {
    // For "CREATE TABLE" and offset 2 this changes the first E. The text is captured by value
    // because the damage is applied long after the case is built.
    return [text, offset](Bytes& b) { b.at(Find(b, text) + offset) ^= 0x5a; };
}
// Rewrites every occurrence of from with to, of the same length. The tests do not link SQLite, so a
// table of the wrong shape is made by editing the stored table definition in place, which leaves a
// well-formed file.
Damage Rewrite(std::string from, std::string to) {
    return [from, to](Bytes& b) {
        ASSERT_EQ(from.size(), to.size());
        // Called for its check alone: without a match the loop below would change nothing and the
        // case would test a healthy file.
        Find(b, from);
        // The search resumes behind the text just written, so it ends even when the new text
        // contains the old.
        for (auto at = b.begin(); (at = std::search(at, b.end(), from.begin(), from.end())) != b.end();)
            at = std::copy(to.begin(), to.end(), at);
    };
}
Damage Replace(std::string text) {
    return [text](Bytes& b) { b.assign(text.begin(), text.end()); };
}

struct DamageCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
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
        // Closing comes before the file is looked at, because the values may sit in the
        // write-ahead log until then.
        store.reset();
        ASSERT_TRUE(Complaints(log).empty());
        ASSERT_FALSE(fs::exists(file() += "-wal")) << "closing should fold the log into the file";
    }
    fs::path file() const { return folder_ / "progress.db"; }
    // What SetUp stored, 41 values in all. The two have to be changed together.
    static std::map<std::string, int32_t> Saved() {
        std::map<std::string, int32_t> saved{{"TotalMoney", 200}};
        for (int i = 0; i < 40; ++i) saved["Item_" + std::to_string(i)] = i;
        return saved;
    }

    test::TempFolder folder_;
};

TEST_P(DamagedStore, IsSetAsideWithAMessageAndAFreshStoreTakesOver) {
    Bytes bytes = ReadBytes(file());
    // Offset 4096 is thus the first byte of the table page, and CutTo(4096) removes exactly that
    // page.
    ASSERT_EQ(bytes.size(), 8192u) << "the cases below expect a header page and one table page";
    GetParam().damage(bytes);
    WriteBytes(file(), bytes);

    Log log;
    auto store = IntStore::Open(folder_.path(), log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->File(), file());
    // What could still be read with its checksum is carried over, each value as it was saved.
    const auto carried = store->All();
    // A key that was never saved makes at() throw, so invented keys fail as well as altered
    // values. How many values are carried over is left open, since it depends on the damage.
    for (const auto& [key, value] : carried) EXPECT_EQ(Saved().at(key), value) << key;

    const auto aside = SetAside(folder_.path());
    ASSERT_EQ(aside.size(), 1u);
    // The buffer still holds what was written before opening, so any repair made in place would
    // show here.
    EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the damaged file is kept exactly as it was found";

    const auto complaints = Complaints(log);
    ASSERT_EQ(complaints.size(), 1u);
    const std::string& line = complaints[0];
    EXPECT_NE(line.find("Progress store " + file().string() + " is damaged ("), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(line.find("moved it aside to " + aside[0].string()), std::string::npos) << line;
    if (!carried.empty()) {
        EXPECT_NE(line.find("with the " + std::to_string(carried.size()) + " values it still held"), std::string::npos) << line;
    }

    EXPECT_TRUE(store->Set("TotalMoney", 7));
    EXPECT_TRUE(store->WaitUntilSaved());
    store.reset();

    // The next start finds the fresh store healthy: no message, nothing more set aside.
    Log again;
    store = IntStore::Open(folder_.path(), again);
    EXPECT_TRUE(Complaints(again).empty());
    EXPECT_EQ(store->Get("TotalMoney"), 7);
    EXPECT_EQ(SetAside(folder_.path()), aside);
}

// In SQLite's format the file header has its magic at 0, the page size at 16 and the write and
// read versions at 18 and 19; the first page's own header follows at 100. "TotalMoney" has ten
// letters, so offset 10 in it is the first byte behind the key.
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
                    DamageCase{"FlippedReadVersion", FlipAt(19), "not a database"},
                    DamageCase{"FlippedTableDefinition", FlipIn("CREATE TABLE", 2), "malformed database schema"},
                    DamageCase{"FlippedFunctionInTheTableDefinition", Rewrite("typeof(key)", "pypeof(key)"), "pypeof"},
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
        // The length comes from strlen, so the terminating zero is not written to the file.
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
    // Sorted so that the check does not depend on how the names of the two files happen to sort.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
}

// A log left beside the store by a crash, with one value a frame in it.
class LeftOverLog : public testing::Test {
protected:
    void SetUp() override {
        Log log;
        auto store = IntStore::Open(live_.path(), log);
        for (int i = 1; i <= 20; ++i) {
            store->Set("Level", i);
            // Waiting after every Set keeps the values in separate commits instead of letting
            // several be saved together.
            ASSERT_TRUE(store->WaitUntilSaved());
        }
        // Copied while the store is open: the files a crash would leave.
        fs::copy_file(live_ / "progress.db", folder_ / "progress.db");
        fs::copy_file(live_ / "progress.db-wal", wal());
        // Unaltered copies of both files, from which the tests build their damage and restore the
        // folder.
        bytes_ = ReadBytes(wal());
        db_ = ReadBytes(folder_ / "progress.db");
        // The log has a 32-byte header, and at least three whole frames must follow so that frames
        // 1 and 2 are not the last.
        ASSERT_GT(bytes_.size(), 32u + 3 * (24 + 4096));
    }
    fs::path wal() const { return folder_ / "progress.db-wal"; }
    // A frame is a 24-byte header followed by one page, 4120 bytes in all.
    static constexpr size_t kFrame = 24 + 4096;

    test::TempFolder live_;
    test::TempFolder folder_;
    Bytes bytes_;
    Bytes db_;
};

TEST_F(LeftOverLog, AFlippedFrameIsReportedAndTheLogKeptAside) {
    struct Case {
        const char* name;
        size_t offset;
        const char* reason;
    };
    // The first offset is 32 + 4120 + 24 + 100 = 4276, inside the page of frame 2. The second, 48,
    // is where the checksum begins in the header of frame 1. The third lies in the log's own
    // header.
    for (const Case& c : {Case{"page of frame 2", 32 + kFrame + 24 + 100, "frame 2 of "},
                          Case{"checksum of frame 1", 32 + 16, "frame 1 of "},
                          Case{"header", 12, "its header fails its checksum"}}) {
        SCOPED_TRACE(c.name);
        Bytes damaged = bytes_;
        damaged.at(c.offset) ^= 0x01;
        WriteBytes(wal(), damaged);
        Log log;
        auto store = IntStore::Open(folder_.path(), log);
        const auto complaints = Complaints(log);
        ASSERT_EQ(complaints.size(), 1u);
        EXPECT_NE(complaints[0].find("its log " + wal().string() + " is damaged (" + c.reason), std::string::npos)
            << complaints[0];
        // The copy's name is not known beforehand, so any other file ending in "-wal" counts as
        // one.
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            if (entry.path().filename().string().ends_with("-wal") && entry.path() != wal()) copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), damaged);
        EXPECT_NE(complaints[0].find("kept a copy at " + copies[0].string()), std::string::npos) << complaints[0];
        EXPECT_TRUE(store->Set("Level", 99));
        EXPECT_TRUE(store->WaitUntilSaved());
        // Closed before the files are put back, so that the store cannot write over them. The copy
        // is deleted to let the next case count from none, and the log is rewritten at the top of
        // the loop.
        store.reset();
        fs::remove(copies[0]);
        WriteBytes(folder_ / "progress.db", db_);
    }
}

// A crash mid-write tears only the last frame, which was never acknowledged: no message.
TEST_F(LeftOverLog, ATornLastFrameIsQuietlyLeftOut) {
    const size_t frames = (bytes_.size() - 32) / kFrame;
    Bytes torn = bytes_;
    // Leaves all frames but the last whole, plus 2060 bytes of the last one.
    torn.resize(32 + (frames - 1) * kFrame + kFrame / 2);
    // Keeps the torn frame's 24-byte header and zeroes the page bytes behind it, so the frame
    // looks begun but not filled.
    for (size_t i = 32 + (frames - 1) * kFrame + 24; i < torn.size(); ++i) torn[i] = 0;
    WriteBytes(wal(), torn);
    Log log;
    auto store = IntStore::Open(folder_.path(), log);
    EXPECT_TRUE(Complaints(log).empty()) << Complaints(log)[0];
    // The last frame held the write of 20, so leaving it out brings back the value before it.
    EXPECT_EQ(store->Get("Level"), 19);
}

} // namespace
} // namespace pt
