#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

namespace pt {
namespace {

namespace fs = std::filesystem;
using test::Complaints;

bool HasLineWith(const Log& log, std::initializer_list<std::string> fragments) {
    for (const auto& e : log.Entries()) {
        bool all = true;
        for (const auto& f : fragments) all = all && e.text.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

std::string LogText(const Log& log) {
    std::string text;
    for (const auto& e : log.Entries()) text += e.text + "\n";
    return text;
}

// Lowers this process's file-size limit, as a full disk would stop writes: every write past the
// limit fails with EFBIG, even for root. The signal the kernel sends with it is ignored so the
// failure reaches SQLite as an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

size_t LinesWith(const Log& log, const std::string& fragment) {
    size_t n = 0;
    for (const auto& e : log.Entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
}

// Both writers, the thread and the frame's end (the browser build's), keep the same promises.
class EitherWriter : public ::testing::TestWithParam<IntStore::Writer> {};

INSTANTIATE_TEST_SUITE_P(Writers, EitherWriter,
                         ::testing::Values(IntStore::Writer::OwnThread, IntStore::Writer::InFrame),
                         [](const auto& info) {
                             return info.param == IntStore::Writer::OwnThread ? "OwnThread" : "InFrame";
                         });

// Writes that cannot reach the disk: the game keeps showing what the player earned, the log says
// once that progress is not being saved, and everything kept is saved once there is room again.
TEST_P(EitherWriter, AFullDiskKeepsTheValuesAndSavesThemWhenThereIsRoom) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log, GetParam());
    ASSERT_TRUE(store->Set("TotalMoney", 100));
    ASSERT_TRUE(store->WaitUntilSaved());
    const fs::path file = store->File();
    {
        FileSizeLimit full(0);
        store->Set("TotalMoney", 300);
        EXPECT_FALSE(store->WaitUntilSaved());
        EXPECT_FALSE(store->saving());
        // Known not to be saving now: the value is still taken.
        EXPECT_FALSE(store->Set("SavedLevel", 4));
        EXPECT_FALSE(store->WaitUntilSaved());
        EXPECT_EQ(store->Get("TotalMoney"), 300);
        EXPECT_EQ(store->Get("SavedLevel"), 4);
    }
    EXPECT_EQ(LinesWith(log, "progress is not being saved"), 1u) << LogText(log);
    EXPECT_TRUE(HasLineWith(log, {"Progress store " + file.string(), "progress is not being saved", std::strerror(EFBIG)}))
        << LogText(log);

    // Room again: the next frame's write takes everything kept.
    store->Set("Level", 2);
    EXPECT_TRUE(store->WaitUntilSaved());
    EXPECT_TRUE(store->saving());
    EXPECT_TRUE(HasLineWith(log, {"progress is being saved again"}));
    store.reset();
    Log again;
    store = IntStore::Open(folder.path(), again);
    EXPECT_TRUE(Complaints(again).empty());
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>{{"Level", 2}, {"SavedLevel", 4}, {"TotalMoney", 300}}));
}

// The values still waiting when the game closes are tried once more on the way out.
TEST_P(EitherWriter, WhatIsKeptIsSavedAtExit) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log, GetParam());
    {
        FileSizeLimit full(0);
        store->Set("TotalMoney", 300);
        EXPECT_FALSE(store->WaitUntilSaved());
    }
    store.reset();
    Log again;
    store = IntStore::Open(folder.path(), again);
    EXPECT_EQ(store->Get("TotalMoney"), 300);
}

// A file-size limit stands in for a nearly full disk: room for the store, not for a log grown to
// its checkpoint. Folding the log into the file and trying once more saves every value.
TEST(StoreWriteFailure, ANearlyFullDiskSavesEveryValueAfterACheckpoint) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    FileSizeLimit nearlyFull(100 * 1024);
    for (int i = 0; i < 150; ++i) {
        store->Set("Item_" + std::to_string(i), i);
        ASSERT_TRUE(store->WaitUntilSaved()) << "value " << i << "\n" << LogText(log);
    }
    store.reset();
    EXPECT_TRUE(Complaints(log).empty()) << LogText(log);
    Log again;
    store = IntStore::Open(folder.path(), again);
    EXPECT_EQ(store->All().size(), 150u);
}

// A full disk at start: the file cannot be opened for writing, yet the saved progress shows, and
// saving resumes once there is room.
TEST(StoreWriteFailure, AFullDiskAtStartStillShowsTheSavedProgress) {
    test::TempFolder folder;
    {
        Log log;
        auto store = IntStore::Open(folder.path(), log);
        store->Set("TotalMoney", 100);
        store->Set("SavedLevel", 3);
    }
    Log log;
    std::unique_ptr<IntStore> store;
    {
        FileSizeLimit full(0);
        store = IntStore::Open(folder.path(), log);
        EXPECT_EQ(store->File(), folder / "progress.db");
        EXPECT_EQ(store->Get("TotalMoney"), 100);
        EXPECT_EQ(store->Get("SavedLevel"), 3);
        EXPECT_FALSE(store->saving());
        EXPECT_FALSE(store->Set("TotalMoney", 300));
        EXPECT_FALSE(store->WaitUntilSaved());
    }
    EXPECT_TRUE(HasLineWith(log, {"cannot be written now", "saving resumes when it can"})) << LogText(log);
    store->Set("Level", 4);
    EXPECT_TRUE(store->WaitUntilSaved()) << LogText(log);
    store.reset();
    Log again;
    store = IntStore::Open(folder.path(), again);
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>{{"Level", 4}, {"SavedLevel", 3}, {"TotalMoney", 300}}));
}

// Tests run as root, which no file mode stops; the store is opened by a child that has given up
// root for the "nobody" user, so the operating system really refuses the writes.
struct ReadOnlyCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
};

class ReadOnlyStore : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyStore, ReadsTheSavedValuesAndReportsEveryRefusedWrite) {
    constexpr uid_t kNobody = 65534;
    test::TempFolder root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const fs::path folder = root / "data";
    {
        Log log;
        auto store = IntStore::Open(folder, log);
        ASSERT_TRUE(store->Set("TotalMoney", 100));
    }
    const fs::path file = folder / "progress.db";
    ASSERT_EQ(::chmod(folder.c_str(), GetParam().folderMode), 0);
    ASSERT_EQ(::chmod(file.c_str(), GetParam().fileMode), 0);

    const auto child = test::RunInChild([&](int fd) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(5);
        Log log;
        auto store = IntStore::Open(folder, log);
        std::ostringstream report;
        report << "set " << store->Set("TotalMoney", 300) << "\n";
        report << "get " << store->Get("TotalMoney").value_or(-1) << "\n";
        report << "file " << store->File().string() << "\n";
        store.reset();
        for (const auto& e : log.Entries()) report << "log " << static_cast<int>(e.level) << " " << e.text << "\n";
        test::WriteAll(fd, report.str());
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    const std::string& out = child.output;
    EXPECT_NE(out.find("set 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("get 300\n"), std::string::npos) << "the game shows what the player earned\n" << out;
    EXPECT_NE(out.find("file " + file.string() + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Progress store " + file.string() + " is read-only (the file cannot be written: " +
                       std::strerror(EACCES) + "); changes will not be saved"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("1 changes could not be saved before the game closed"), std::string::npos) << out;

    // Root still finds the old value and a healthy store.
    Log log;
    auto store = IntStore::Open(folder, log);
    EXPECT_TRUE(Complaints(log).empty());
    EXPECT_EQ(store->Get("TotalMoney"), 100);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyStore,
                         testing::Values(ReadOnlyCase{"ReadOnlyFolderAndFile", 0755, 0644},
                                         ReadOnlyCase{"ReadOnlyFileInWritableFolder", 0777, 0644}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.name; });

} // namespace
} // namespace pt
