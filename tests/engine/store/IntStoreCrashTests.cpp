#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <string>

namespace pt {
namespace {

// A burst of writes spread over a few keys; write i puts i under key i % kKeys, so any value found
// later says which write it came from.
constexpr int kKeys = 7;
constexpr int kMaxWrites = 100000;

std::string BurstKey(int i) { return "Burst[" + std::to_string(i % kKeys) + "]"; }

// The child writes one value a frame; once the store has acknowledged a frame's write it sends
// the write's number down the pipe.
[[noreturn]] void WriteBurst(const std::filesystem::path& folder, int fd) {
    Log log;
    auto store = IntStore::Open(folder, log);
    for (int i = 0; i < kMaxWrites; ++i) {
        if (!store->Set(BurstKey(i), i) || !store->WaitUntilSaved()) ::_exit(3);
        if (::write(fd, &i, sizeof i) != sizeof i) ::_exit(4);
    }
    ::_exit(0);
}

struct KillMoment {
    int reports;      // finished writes the parent waits to hear of
    int extraDelayUs; // and then a little longer, to land inside the start-up
};

class KilledMidBurst : public testing::TestWithParam<KillMoment> {};

// The child is killed after the parent has heard of some finished writes. Every write the store
// acknowledged must be found after a restart, and nothing found may be anything but a value the
// burst wrote to that key.
TEST_P(KilledMidBurst, KeepsEveryWriteThatReturned) {
    const int killAfter = GetParam().reports;
    test::TempFolder folder;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        WriteBurst(folder.path(), fds[1]);
    }
    ::close(fds[1]);

    std::vector<int> returned;
    int i = 0;
    while (static_cast<int>(returned.size()) < killAfter && ::read(fds[0], &i, sizeof i) == sizeof i)
        returned.push_back(i);
    if (GetParam().extraDelayUs > 0) ::usleep(static_cast<useconds_t>(GetParam().extraDelayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the burst ended before the kill, exit code " << WEXITSTATUS(status);
    // Writes reported after the count was reached returned too.
    while (::read(fds[0], &i, sizeof i) == sizeof i) returned.push_back(i);
    ::close(fds[0]);
    ASSERT_GE(static_cast<int>(returned.size()), killAfter);

    std::map<std::string, int> lastReturned;
    for (int n : returned) lastReturned[BurstKey(n)] = n;
    const int lastReported = returned.empty() ? -1 : returned.back();

    Log log;
    auto store = IntStore::Open(folder.path(), log);
    EXPECT_TRUE(test::Complaints(log).empty()) << test::Complaints(log)[0];
    for (const auto& [key, value] : lastReturned) {
        const auto found = store->Get(key);
        ASSERT_TRUE(found) << key << " lost";
        EXPECT_GE(*found, value) << key << " went back to an older write";
    }
    for (const auto& [key, value] : store->All()) {
        EXPECT_EQ(BurstKey(value), key) << value << " under the wrong key";
        // At most the write the child had not yet reported and the one in flight can be newer.
        EXPECT_LE(value, lastReported + 2) << key;
    }
    EXPECT_TRUE(store->Set("AfterTheCrash", 1));
}

// No reports at all kills the child while it may still be making the store file.
INSTANTIATE_TEST_SUITE_P(KillMoments, KilledMidBurst,
                         testing::Values(KillMoment{0, 0}, KillMoment{0, 1500}, KillMoment{0, 4000}, KillMoment{1, 0},
                                         KillMoment{9, 0}, KillMoment{60, 0}, KillMoment{250, 0}),
                         [](const testing::TestParamInfo<KillMoment>& info) {
                             const auto& m = info.param;
                             return "After" + std::to_string(m.reports) + "Writes" +
                                    (m.extraDelayUs ? "And" + std::to_string(m.extraDelayUs) + "us" : "");
                         });

} // namespace
} // namespace pt
