// The store saves a frame's values together: after a kill the file holds every key as of one whole
// frame, and a frame the store acknowledged is never lost.
#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace pt {
namespace {

namespace fs = std::filesystem;
using test::Complaints;

constexpr int kKeysPerFrame = 5;
constexpr int kMaxFrames = 100000;

std::string FrameKey(int k) { return "Frame[" + std::to_string(k) + "]"; }

// What the parent hears from the child: a frame number, or -1 for "inside a frame, about to stop".
struct Report {
    int frame;
};

enum class Pace {
    Acknowledged,  // each frame waits until the store has it on disk, then is reported
    Ended,         // each frame is ended and reported at once; the writer may lag behind
    EndedInFrame,  // no writer thread (the browser's store): a frame is on disk when it has ended
};

// The child: frame f sets every key to f.
[[noreturn]] void RunFrames(const fs::path& folder, int fd, Pace pace) {
    Log log;
    auto store = IntStore::Open(folder, log,
                                pace == Pace::EndedInFrame ? IntStore::Writer::InFrame : IntStore::Writer::OwnThread);
    for (int f = 0; f < kMaxFrames; ++f) {
        for (int k = 0; k < kKeysPerFrame; ++k) store->Set(FrameKey(k), f);
        if (pace == Pace::Acknowledged) {
            if (!store->WaitUntilSaved()) ::_exit(3);
        } else {
            store->EndFrame();
        }
        if (::write(fd, &f, sizeof f) != sizeof f) ::_exit(4);
    }
    ::_exit(0);
}

struct Killed {
    int lastReported = -1;
};

Killed KillAfter(const fs::path& folder, Pace pace, int reports, int extraDelayUs) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        RunFrames(folder, fds[1], pace);
    }
    ::close(fds[1]);
    Killed k;
    int f = 0;
    for (int n = 0; n < reports && ::read(fds[0], &f, sizeof f) == sizeof f; ++n) k.lastReported = f;
    if (extraDelayUs > 0) ::usleep(static_cast<useconds_t>(extraDelayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the frames ended before the kill";
    while (::read(fds[0], &f, sizeof f) == sizeof f) k.lastReported = f;
    ::close(fds[0]);
    return k;
}

// Every key holds the same frame's value, or none does.
std::optional<int> WholeFrame(const IntStore& store) {
    std::set<int> seen;
    int present = 0;
    for (int k = 0; k < kKeysPerFrame; ++k)
        if (const auto v = store.Get(FrameKey(k))) {
            seen.insert(*v);
            ++present;
        }
    EXPECT_TRUE(present == 0 || present == kKeysPerFrame) << present << " keys of a frame";
    EXPECT_LE(seen.size(), 1u) << "keys from " << seen.size() << " different frames";
    return seen.empty() ? std::nullopt : std::optional<int>(*seen.begin());
}

struct KillCase {
    const char* name;
    Pace pace;
    int reports;
    int extraDelayUs;
};

class KilledBetweenFrames : public testing::TestWithParam<KillCase> {};

TEST_P(KilledBetweenFrames, FindsOneWholeFrameNoOlderThanTheLastAcknowledged) {
    test::TempFolder folder;
    const Killed k = KillAfter(folder.path(), GetParam().pace, GetParam().reports, GetParam().extraDelayUs);
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    EXPECT_TRUE(Complaints(log).empty()) << Complaints(log)[0];
    const std::optional<int> frame = WholeFrame(*store);
    if (GetParam().pace != Pace::Ended && k.lastReported >= 0) {
        ASSERT_TRUE(frame) << "frame " << k.lastReported << " was acknowledged";
        EXPECT_GE(*frame, k.lastReported) << "an acknowledged frame was lost";
    }
    // Only the frame being made when the kill came can be newer than the last one reported.
    if (frame) {
        EXPECT_LE(*frame, k.lastReported + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    KillMoments, KilledBetweenFrames,
    testing::Values(KillCase{"AcknowledgedAfter1", Pace::Acknowledged, 1, 0},
                    KillCase{"AcknowledgedAfter40", Pace::Acknowledged, 40, 0},
                    KillCase{"AcknowledgedAfter40And300us", Pace::Acknowledged, 40, 300},
                    KillCase{"EndedAfter1", Pace::Ended, 1, 0}, KillCase{"EndedAfter200", Pace::Ended, 200, 0},
                    KillCase{"EndedAfter2000And500us", Pace::Ended, 2000, 500},
                    KillCase{"EndedInFrameAfter1", Pace::EndedInFrame, 1, 0},
                    KillCase{"EndedInFrameAfter40And300us", Pace::EndedInFrame, 40, 300}),
    [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

// A kill inside a frame, after some of its values were set: that frame's values are lost, never an
// earlier frame's, and none of the frame is half saved.
TEST(KilledInsideAFrame, LosesThatFrameOnly) {
    test::TempFolder folder;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Log log;
        auto store = IntStore::Open(folder.path(), log);
        for (int k = 0; k < kKeysPerFrame; ++k) store->Set(FrameKey(k), 1);
        if (!store->WaitUntilSaved()) ::_exit(3);
        // The next frame sets two of its values and is killed before it ends.
        store->Set(FrameKey(0), 2);
        store->Set(FrameKey(1), 2);
        const int inside = -1;
        if (::write(fds[1], &inside, sizeof inside) != sizeof inside) ::_exit(4);
        ::pause();
        ::_exit(0);
    }
    ::close(fds[1]);
    int report = 0;
    ASSERT_EQ(::read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(fds[0]);

    Log log;
    auto store = IntStore::Open(folder.path(), log);
    EXPECT_EQ(WholeFrame(*store), 1);
}

// After a while without saves the writer sleeps until a frame's end calls it; a frame ended then
// goes to disk without anyone waiting for it.
TEST(StoreWriter, AFrameEndedAfterTheWriterHasSleptIsSavedUnasked) {
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    store->Set(FrameKey(0), 1);
    ASSERT_TRUE(store->WaitUntilSaved());
    const fs::path wal = folder / "progress.db-wal";
    const auto logSize = fs::file_size(wal);
    // Longer than the writer stays awake after a write (two seconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    store->Set(FrameKey(0), 2);
    store->EndFrame();
    // The commit adds a frame to the log; a writer that slept through the call would add none.
    bool committed = false;
    for (int look = 0; look < 1000 && !committed; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        committed = fs::file_size(wal) > logSize;
    }
    EXPECT_TRUE(committed) << "the frame was not committed within 10 s of its end";
    store.reset();
    EXPECT_TRUE(Complaints(log).empty()) << Complaints(log)[0];
    Log again;
    EXPECT_EQ(IntStore::Open(folder.path(), again)->Get(FrameKey(0)), 2);
}

} // namespace
} // namespace pt
