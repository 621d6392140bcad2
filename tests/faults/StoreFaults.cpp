// The store under the faults a phone meets: power cuts that drop what was not yet synced and tear
// the last write, a disk that fills once or stays full, I/O errors, and single flipped bits in
// the store and its log. Every case must end in a store that opens, with a message whenever
// something was set aside or is not being saved, and with no acknowledged value lost.
//
// SQLite reaches the disk through a shim over its own file layer (FaultFiles below) that keeps
// the bytes each unsynced write replaced, so a power cut can be played exactly: the writes since
// each file's last sync are undone, the one in flight lands half, and the process ends.
//
// Each case prints one line "fault-table: case | rounds | values lost"; tests/store-faults.sh
// gathers them into the table.
#include "engine/runtime/Log.hpp"
#include "engine/store/IntStore.hpp"
#include "engine/store/StoreTestFiles.hpp"
#include "support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pt {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Complaints;
using test::ReadBytes;
using test::WriteBytes;

void TableLine(const std::string& name, int rounds, long lost) {
    std::printf("fault-table: %s | %d | %ld\n", name.c_str(), rounds, lost);
    std::fflush(stdout);
}

// ---- the file shim

enum class Fault { None, FullOnce, FullAlways, IoErrorOnce, IoErrorAlways };

struct Undo {
    sqlite3_int64 offset;
    Bytes before;           // the bytes the write replaced (those that existed)
    sqlite3_int64 oldSize;  // the file's size before the write
};

struct FaultFiles {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    std::mutex mutex;
    // Power cut: the write with this number (counted from Arm) is torn and the process ends.
    std::atomic<long> writes{0};
    long cutAt = -1;
    Fault fault = Fault::None;
    int faultsLeft = 0;
    // Held syncs wait until they are let go, as on a disk that stops answering for a while.
    bool holdSyncs = false;
    int syncsHeld = 0;
    long syncsDone = 0;
    std::condition_variable syncChanged;
    struct FileState {
        std::string name;
        std::vector<Undo> unsynced;
    };
    std::set<FileState*> open;
};
FaultFiles g_files;

struct ShimFile {
    sqlite3_file base;
    FaultFiles::FileState* state;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* Shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

// Undoes every unsynced write of every file, newest first, as a power cut would lose them.
void LoseUnsynced() {
    for (FaultFiles::FileState* st : g_files.open) {
        for (auto it = st->unsynced.rbegin(); it != st->unsynced.rend(); ++it) {
            FILE* f = std::fopen(st->name.c_str(), "r+b");
            if (!f) continue;
            if (!it->before.empty()) {
                std::fseek(f, static_cast<long>(it->offset), SEEK_SET);
                std::fwrite(it->before.data(), 1, it->before.size(), f);
            }
            std::fflush(f);
            if (::ftruncate(fileno(f), it->oldSize) != 0) {}
            std::fclose(f);
        }
    }
}

bool Failing(bool& full) {
    std::lock_guard lock(g_files.mutex);
    switch (g_files.fault) {
    case Fault::None: return false;
    case Fault::FullOnce:
    case Fault::IoErrorOnce:
        if (g_files.faultsLeft <= 0) return false;
        --g_files.faultsLeft;
        full = g_files.fault == Fault::FullOnce;
        return true;
    case Fault::FullAlways: full = true; return true;
    case Fault::IoErrorAlways: full = false; return true;
    }
    return false;
}

int ShimClose(sqlite3_file* f) {
    ShimFile* s = Shim(f);
    const int rc = s->real()->pMethods ? s->real()->pMethods->xClose(s->real()) : SQLITE_OK;
    {
        std::lock_guard lock(g_files.mutex);
        g_files.open.erase(s->state);
    }
    delete s->state;
    return rc;
}
int ShimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return Shim(f)->real()->pMethods->xRead(Shim(f)->real(), buf, n, at);
}
int ShimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    ShimFile* s = Shim(f);
    sqlite3_file* r = s->real();
    bool full = false;
    if (Failing(full)) {
        errno = full ? ENOSPC : EIO;
        return full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    Undo undo{at, {}, 0};
    r->pMethods->xFileSize(r, &undo.oldSize);
    if (at < undo.oldSize) {
        undo.before.resize(static_cast<size_t>(std::min<sqlite3_int64>(n, undo.oldSize - at)));
        r->pMethods->xRead(r, undo.before.data(), static_cast<int>(undo.before.size()), at);
    }
    const long number = ++g_files.writes;
    if (g_files.cutAt >= 0 && number == g_files.cutAt) {
        // The power goes: this write lands half, everything unsynced before it is gone.
        std::lock_guard lock(g_files.mutex);
        LoseUnsynced();
        r->pMethods->xWrite(r, buf, n / 2, at);
        ::_exit(0);
    }
    const int rc = r->pMethods->xWrite(r, buf, n, at);
    std::lock_guard lock(g_files.mutex);
    s->state->unsynced.push_back(std::move(undo));
    return rc;
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return Shim(f)->real()->pMethods->xTruncate(Shim(f)->real(), size);
}
int ShimSync(sqlite3_file* f, int flags) {
    bool full = false;
    if (Failing(full)) {
        errno = EIO;
        return SQLITE_IOERR_FSYNC;
    }
    {
        std::unique_lock lock(g_files.mutex);
        ++g_files.syncsHeld;
        g_files.syncChanged.notify_all();
        g_files.syncChanged.wait(lock, [] { return !g_files.holdSyncs; });
        --g_files.syncsHeld;
    }
    const int rc = Shim(f)->real()->pMethods->xSync(Shim(f)->real(), flags);
    std::lock_guard lock(g_files.mutex);
    if (rc == SQLITE_OK) {
        Shim(f)->state->unsynced.clear();
        ++g_files.syncsDone;
    }
    g_files.syncChanged.notify_all();
    return rc;
}
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) { return Shim(f)->real()->pMethods->xFileSize(Shim(f)->real(), size); }
int ShimLock(sqlite3_file* f, int level) { return Shim(f)->real()->pMethods->xLock(Shim(f)->real(), level); }
int ShimUnlock(sqlite3_file* f, int level) { return Shim(f)->real()->pMethods->xUnlock(Shim(f)->real(), level); }
int ShimCheckReservedLock(sqlite3_file* f, int* out) {
    return Shim(f)->real()->pMethods->xCheckReservedLock(Shim(f)->real(), out);
}
int ShimFileControl(sqlite3_file* f, int op, void* arg) {
    return Shim(f)->real()->pMethods->xFileControl(Shim(f)->real(), op, arg);
}
int ShimSectorSize(sqlite3_file* f) { return Shim(f)->real()->pMethods->xSectorSize(Shim(f)->real()); }
int ShimDeviceCharacteristics(sqlite3_file* f) {
    return Shim(f)->real()->pMethods->xDeviceCharacteristics(Shim(f)->real());
}
int ShimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Shim(f)->real()->pMethods->xShmMap(Shim(f)->real(), page, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Shim(f)->real()->pMethods->xShmLock(Shim(f)->real(), offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f) { Shim(f)->real()->pMethods->xShmBarrier(Shim(f)->real()); }
int ShimShmUnmap(sqlite3_file* f, int deleteFlag) { return Shim(f)->real()->pMethods->xShmUnmap(Shim(f)->real(), deleteFlag); }

// Version 2 of the methods: the shared-memory index stays the real layer's; no memory mapping.
const sqlite3_io_methods kShimMethods = {
    2,           ShimClose,           ShimRead,        ShimWrite,       ShimTruncate,
    ShimSync,    ShimFileSize,        ShimLock,        ShimUnlock,      ShimCheckReservedLock,
    ShimFileControl, ShimSectorSize,  ShimDeviceCharacteristics, ShimShmMap, ShimShmLock,
    ShimShmBarrier, ShimShmUnmap,     nullptr,         nullptr,
};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* s = Shim(f);
    s->base.pMethods = nullptr;
    const int rc = g_files.real->xOpen(g_files.real, name, s->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    s->state = new FaultFiles::FileState{name ? name : "", {}};
    {
        std::lock_guard lock(g_files.mutex);
        g_files.open.insert(s->state);
    }
    s->base.pMethods = &kShimMethods;
    return SQLITE_OK;
}

int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_files.real->xDelete(g_files.real, name, syncDir); }
int ShimAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_files.real->xAccess(g_files.real, name, flags, out); }
int ShimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_files.real->xFullPathname(g_files.real, name, n, out);
}
int ShimRandomness(sqlite3_vfs*, int n, char* out) { return g_files.real->xRandomness(g_files.real, n, out); }
int ShimSleep(sqlite3_vfs*, int us) { return g_files.real->xSleep(g_files.real, us); }
int ShimCurrentTime(sqlite3_vfs*, double* out) { return g_files.real->xCurrentTime(g_files.real, out); }
int ShimGetLastError(sqlite3_vfs*, int n, char* out) { return g_files.real->xGetLastError(g_files.real, n, out); }
int ShimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_files.real->xCurrentTimeInt64(g_files.real, out); }

// Makes the shim the default file layer of this process until the scope ends.
class FaultFilesInUse {
public:
    FaultFilesInUse() {
        g_files.real = sqlite3_vfs_find("unix");
        sqlite3_vfs& v = g_files.vfs;
        v.iVersion = 2;
        v.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_files.real->szOsFile;
        v.mxPathname = g_files.real->mxPathname;
        v.zName = "pawtrail-faults";
        v.xOpen = ShimOpen;
        v.xDelete = ShimDelete;
        v.xAccess = ShimAccess;
        v.xFullPathname = ShimFullPathname;
        v.xRandomness = ShimRandomness;
        v.xSleep = ShimSleep;
        v.xCurrentTime = ShimCurrentTime;
        v.xGetLastError = ShimGetLastError;
        v.xCurrentTimeInt64 = ShimCurrentTimeInt64;
        sqlite3_vfs_register(&v, 1);
    }
    ~FaultFilesInUse() {
        sqlite3_vfs_unregister(&g_files.vfs);
        sqlite3_vfs_register(g_files.real, 1);
        Inject(Fault::None, 0);
        HoldSyncs(false);
    }
    static void Inject(Fault fault, int times) {
        std::lock_guard lock(g_files.mutex);
        g_files.fault = fault;
        g_files.faultsLeft = times;
    }
    static void HoldSyncs(bool hold) {
        std::lock_guard lock(g_files.mutex);
        g_files.holdSyncs = hold;
        g_files.syncChanged.notify_all();
    }
    // Until a sync is being held; false when none came within the time.
    static bool WaitForAHeldSync(std::chrono::seconds within) {
        std::unique_lock lock(g_files.mutex);
        return g_files.syncChanged.wait_for(lock, within, [] { return g_files.syncsHeld > 0; });
    }
    static long SyncsDone() {
        std::lock_guard lock(g_files.mutex);
        return g_files.syncsDone;
    }
};

// ---- frames of values

constexpr int kKeys = 5;
std::string Key(int k) { return "Frame[" + std::to_string(k) + "]"; }

void SetFrame(IntStore& store, int frame) {
    for (int k = 0; k < kKeys; ++k) store.Set(Key(k), frame);
}

// How many keys hold less than the frame that was acknowledged last; fails the test on half a frame.
long LostAgainst(const IntStore& store, int acknowledged) {
    std::set<int> seen;
    long lost = 0;
    for (int k = 0; k < kKeys; ++k) {
        const auto v = store.Get(Key(k));
        seen.insert(v.value_or(-1));
        if (v.value_or(-1) < acknowledged) ++lost;
    }
    EXPECT_EQ(seen.size(), 1u) << "half a frame was saved";
    return lost;
}

// ---- power cuts

// 200 rounds; round r cuts the power at a different write, from the first to the 250th,
// so cuts land in commits, in syncs, in checkpoints and in the log's reset.
TEST(StoreFaults, PowerCutsLoseNothingThatWasAcknowledged) {
    constexpr int kRounds = 200;
    long lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempFolder folder;
        {
            Log log;
            auto store = IntStore::Open(folder.path(), log);
            SetFrame(*store, 0);
            ASSERT_TRUE(store->WaitUntilSaved());
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const long cutAt = 1 + (round * 37) % 250;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            FaultFilesInUse shim;
            Log log;
            auto store = IntStore::Open(folder.path(), log);
            g_files.writes = 0;
            g_files.cutAt = cutAt;
            for (int frame = 1; frame < 100000; ++frame) {
                SetFrame(*store, frame);
                if (!store->WaitUntilSaved()) ::_exit(3);
                if (::write(fds[1], &frame, sizeof frame) != sizeof frame) ::_exit(4);
            }
            ::_exit(5);
        }
        ::close(fds[1]);
        int acknowledged = 0, frame = 0;
        while (::read(fds[0], &frame, sizeof frame) == sizeof frame) acknowledged = frame;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
        // The index beside the log lives in memory on a phone after a restart; SQLite rebuilds it.
        fs::remove(folder / "progress.db-shm");

        Log log;
        auto store = IntStore::Open(folder.path(), log);
        EXPECT_EQ(store->File(), folder / "progress.db");
        EXPECT_TRUE(Complaints(log).empty()) << Complaints(log)[0];
        lost += LostAgainst(*store, acknowledged);
        const int found = store->Get(Key(0)).value_or(-1);
        EXPECT_LE(found, acknowledged + 1) << "a value from a frame never made";
    }
    EXPECT_EQ(lost, 0);
    TableLine("power cut: unsynced writes dropped, last write torn", kRounds, lost);
}

// ---- full disks and I/O errors

struct FailureCase {
    const char* name;
    Fault fault;
    int times;        // failing calls for a one-off fault
    bool recovers;    // the frame is saved in spite of the fault (by the checkpoint and retry)
};

class FailingDisk : public testing::TestWithParam<FailureCase> {};

// Each round: a frame saved, a frame written into the fault, then the fault cleared and one more
// frame. What the player sees is always the newest frame; on disk, after the store closes, too.
TEST_P(FailingDisk, KeepsEveryValueAndSaysSo) {
    constexpr int kRounds = 40;
    const FailureCase& c = GetParam();
    long lost = 0;
    FaultFilesInUse shim;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempFolder folder;
        Log log;
        auto store = IntStore::Open(folder.path(), log);
        // A different amount of log each round, so the faults meet different writes.
        for (int f = 0; f <= round; ++f) {
            SetFrame(*store, f);
            ASSERT_TRUE(store->WaitUntilSaved());
        }
        FaultFilesInUse::Inject(c.fault, c.times);
        SetFrame(*store, 1000);
        const bool saved = store->WaitUntilSaved();
        EXPECT_EQ(saved, c.recovers);
        EXPECT_EQ(store->Get(Key(0)), 1000) << "the value shown is the value earned";
        if (!c.recovers) {
            SetFrame(*store, 1001);
            EXPECT_FALSE(store->WaitUntilSaved());
            EXPECT_TRUE(log.HasFragment("progress is not being saved"));
        }
        FaultFilesInUse::Inject(Fault::None, 0);
        SetFrame(*store, 2000);
        EXPECT_TRUE(store->WaitUntilSaved());
        store.reset();
        if (c.recovers) {
            EXPECT_TRUE(Complaints(log).empty()) << Complaints(log)[0];
        }

        Log again;
        store = IntStore::Open(folder.path(), again);
        EXPECT_TRUE(Complaints(again).empty()) << Complaints(again)[0];
        lost += LostAgainst(*store, 2000);
    }
    EXPECT_EQ(lost, 0);
    TableLine(c.name, kRounds, lost);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingDisk,
    testing::Values(FailureCase{"ENOSPC once", Fault::FullOnce, 1, true},
                    FailureCase{"ENOSPC until space returns", Fault::FullAlways, 0, false},
                    FailureCase{"EIO once", Fault::IoErrorOnce, 1, true},
                    FailureCase{"EIO until the disk answers", Fault::IoErrorAlways, 0, false}),
    [](const testing::TestParamInfo<FailureCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// ---- a disk that stops answering

// A sync that hangs (a phone's flash busy with another app's writes) holds up the writer and no
// frame: frames go on ending with every value seen at once, and when the disk answers again the
// frames ended meanwhile go to disk together, in one commit.
TEST(StoreFaults, AHangingSyncHoldsUpNoFrame) {
    constexpr int kFramesWhileHeld = 120;
    FaultFilesInUse shim;
    test::TempFolder folder;
    Log log;
    auto store = IntStore::Open(folder.path(), log);
    SetFrame(*store, 0);
    ASSERT_TRUE(store->WaitUntilSaved());

    FaultFilesInUse::HoldSyncs(true);
    SetFrame(*store, 1);
    store->EndFrame();
    ASSERT_TRUE(FaultFilesInUse::WaitForAHeldSync(std::chrono::seconds(20))) << "frame 1 was never committed";
    // Should a frame end wait for the writer, the disk is let go after a while and the test fails,
    // rather than hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool framesDone = false, letGoByWatchdog = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(30), [&] { return framesDone; })) {
            letGoByWatchdog = true;
            FaultFilesInUse::HoldSyncs(false);
        }
    });
    for (int f = 2; f <= kFramesWhileHeld; ++f) {
        SetFrame(*store, f);
        store->EndFrame();
        EXPECT_EQ(store->Get(Key(kKeys - 1)), f);
    }
    {
        std::lock_guard lock(mutex);
        framesDone = true;
    }
    done.notify_all();
    watchdog.join();
    EXPECT_FALSE(letGoByWatchdog) << "a frame's end waited for the disk";

    const long syncsBefore = FaultFilesInUse::SyncsDone();
    FaultFilesInUse::HoldSyncs(false);
    EXPECT_TRUE(store->WaitUntilSaved());
    // Frame 1's commit, then one for all the frames ended while it hung.
    EXPECT_LE(FaultFilesInUse::SyncsDone() - syncsBefore, 2) << "the frames were committed one by one";
    store.reset();
    EXPECT_TRUE(Complaints(log).empty()) << Complaints(log)[0];

    Log again;
    store = IntStore::Open(folder.path(), again);
    const long lost = LostAgainst(*store, kFramesWhileHeld);
    EXPECT_EQ(lost, 0);
    TableLine("a sync hangs while " + std::to_string(kFramesWhileHeld - 1) + " frames end", 1, lost);
}

// ---- flipped bits

// A small store: the header page and one page of rows. With log frames: three more frames of
// changes left in its log, as a crash leaves them.
struct SmallStore {
    Bytes db;
    Bytes wal;
    std::map<std::string, int32_t> values;  // as of the last frame
};

SmallStore MakeSmallStore(bool withLog) {
    SmallStore s;
    test::TempFolder live;
    Log log;
    auto store = IntStore::Open(live.path(), log);
    for (int i = 0; i < 12; ++i) store->Set("Item_" + std::to_string(i), i);
    store->Set("TotalMoney", 200);
    EXPECT_TRUE(store->WaitUntilSaved());
    if (!withLog) {
        store.reset();
        s.db = ReadBytes(live / "progress.db");
    } else {
        // Folded into the file first, so that the log holds exactly the three frames after.
        store.reset();
        store = IntStore::Open(live.path(), log);
        for (int f = 1; f <= 3; ++f) {
            store->Set("TotalMoney", 200 + f);
            EXPECT_TRUE(store->WaitUntilSaved());
        }
        s.db = ReadBytes(live / "progress.db");
        s.wal = ReadBytes(live / "progress.db-wal");
    }
    for (int i = 0; i < 12; ++i) s.values["Item_" + std::to_string(i)] = i;
    s.values["TotalMoney"] = withLog ? 203 : 200;
    return s;
}

struct FlipOutcome {
    long lostSilently = 0;
    long lostWithMessage = 0;
};

// Opens the store after one flipped bit: it must open as a file store; a value that is lost or
// changed must come with a message.
void OpenFlipped(const fs::path& folder, const SmallStore& s, FlipOutcome& out, const std::string& where) {
    Log log;
    auto store = IntStore::Open(folder, log);
    EXPECT_EQ(store->File(), folder / "progress.db") << where;
    EXPECT_TRUE(store->saving()) << where;
    long lost = 0;
    for (const auto& [key, value] : s.values) {
        const auto found = store->Get(key);
        if (found != value) ++lost;
    }
    for (const auto& [key, value] : store->All()) {
        if (!s.values.count(key)) ADD_FAILURE() << where << ": a key that was never saved: " << key;
    }
    (Complaints(log).empty() ? out.lostSilently : out.lostWithMessage) += lost;
}

void ClearFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

TEST(StoreFaults, AFlippedBitInTheStoreOpensWithAMessage) {
    const SmallStore s = MakeSmallStore(false);
    ASSERT_EQ(s.db.size(), 8192u);
    test::TempFolder folder;
    FlipOutcome out;
    for (size_t at = 0; at < s.db.size(); ++at) {
        ClearFolder(folder.path());
        Bytes flipped = s.db;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        WriteBytes(folder / "progress.db", flipped);
        OpenFlipped(folder.path(), s, out, "byte " + std::to_string(at));
    }
    EXPECT_EQ(out.lostSilently, 0);
    TableLine("one bit flipped, each byte of the store (values lost with a message)", static_cast<int>(s.db.size()),
              out.lostWithMessage);
    TableLine("one bit flipped, each byte of the store (values lost silently)", static_cast<int>(s.db.size()),
              out.lostSilently);
}

// The last frame of a log cannot be told from a write torn by a crash, which SQLite rightly drops
// without a word; a flip there loses that frame's change silently. Every earlier flip is reported.
TEST(StoreFaults, AFlippedBitInTheLogIsReportedUnlessItHitsTheLastFrame) {
    const SmallStore s = MakeSmallStore(true);
    constexpr size_t kFrame = 24 + 4096;
    ASSERT_EQ(s.wal.size(), 32 + 3 * kFrame);
    const size_t lastFrame = 32 + 2 * kFrame;
    test::TempFolder folder;
    FlipOutcome early, last;
    for (size_t at = 0; at < s.wal.size(); ++at) {
        ClearFolder(folder.path());
        Bytes flipped = s.wal;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        WriteBytes(folder / "progress.db", s.db);
        WriteBytes(folder / "progress.db-wal", flipped);
        OpenFlipped(folder.path(), s, at < lastFrame ? early : last, "log byte " + std::to_string(at));
    }
    EXPECT_EQ(early.lostSilently, 0);
    TableLine("one bit flipped, each byte of the log before its last frame (values lost with a message)",
              static_cast<int>(lastFrame), early.lostWithMessage);
    TableLine("one bit flipped, each byte of the log before its last frame (values lost silently)",
              static_cast<int>(lastFrame), early.lostSilently);
    TableLine("one bit flipped, each byte of the log's last frame (values lost silently)",
              static_cast<int>(s.wal.size() - lastFrame), last.lostSilently + last.lostWithMessage);
}

} // namespace
} // namespace pt
