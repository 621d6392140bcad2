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

TEST(StoreWriteFailure, FullDiskKeepsTheOldValueAndTheGameGoesOn) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    ASSERT_TRUE(store->Set("TotalMoney", 100));
    const fs::path file = store->File();
    {
        FileSizeLimit full(0);
        EXPECT_FALSE(store->Set("TotalMoney", 300));
        EXPECT_FALSE(store->Set("SavedLevel", 4));
        EXPECT_FALSE(store->Clear());
        // Reads answer what was last committed.
        EXPECT_EQ(store->Get("TotalMoney"), 100);
        EXPECT_EQ(store->Get("SavedLevel"), std::nullopt);
    }
    EXPECT_TRUE(HasLineWith(log, {"Progress store " + file.string(), "could not save \"TotalMoney\" = 300",
                                  std::strerror(EFBIG)}))
        << LogText(log);
    EXPECT_TRUE(HasLineWith(log, {"could not save \"SavedLevel\" = 4"}));
    EXPECT_TRUE(HasLineWith(log, {"could not clear it"}));

    // The file holds the old value, and once there is room again writes go through.
    store.reset();
    Log again;
    store = IntStore::Open(folder.path(), again);
    EXPECT_TRUE(Complaints(again).empty());
    EXPECT_EQ(store->Get("TotalMoney"), 100);
    EXPECT_EQ(store->Get("SavedLevel"), std::nullopt);
    EXPECT_TRUE(store->Set("TotalMoney", 400));
    EXPECT_EQ(store->Get("TotalMoney"), 400);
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
        for (const auto& e : log.Entries()) report << "log " << static_cast<int>(e.level) << " " << e.text << "\n";
        test::WriteAll(fd, report.str());
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    const std::string& out = child.output;
    EXPECT_NE(out.find("set 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("get 100\n"), std::string::npos) << out;
    EXPECT_NE(out.find("file " + file.string() + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Progress store " + file.string() + " is read-only (the file cannot be written: " +
                       std::strerror(EACCES) + "); changes will not be saved"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("could not save \"TotalMoney\" = 300 (attempt to write a readonly database)"), std::string::npos)
        << out;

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
