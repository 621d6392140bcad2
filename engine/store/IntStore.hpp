#pragma once
// The persistent integer store: string keys to 32-bit integers, in one SQLite file.
//
// A Set is in memory at once, so every later Get sees it. The values set in one frame go to disk
// together when the frame ends (EndFrame): the store's writer thread commits them in one synced
// transaction, off the frame, with any frames that ended while it was busy (in the browser, where
// there are no threads, EndFrame commits them). A frame's end never waits for the writer or the disk.
// After a crash or a power cut the file holds every key as of a frame
// that was committed whole: never part of a frame, never an older value once a newer one was
// acknowledged (WaitUntilSaved). A write that fails (a full disk, an I/O error) is retried after
// folding the log into the file; when that fails too the values stay in memory, the log says once
// that progress is not being saved, and the write is tried again with the next frame's values and
// at exit.
//
// A damaged file is moved aside with a clear message, the values that can still be read from it
// are carried over, and a fresh store takes over. A store that cannot be written at start (a full
// disk, a read-only file) is read, so the saved progress shows, and saving resumes when it can.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pt {

class Log;

class IntStore {
public:
    // Who commits a frame's values. The writer thread keeps the commit off the frame; a platform
    // without threads (the browser build) commits them when the frame ends, on the game's thread,
    // with the same one-transaction-per-frame rule and the same failure handling.
    enum class Writer { OwnThread, InFrame };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr Writer kPlatformWriter = Writer::InFrame;
#else
    static constexpr Writer kPlatformWriter = Writer::OwnThread;
#endif

    // Opens (or creates) the store file "progress.db" in folder, creating the folder when needed.
    // Never throws for a damaged file: it is set aside and reported on log. When nothing at all can
    // be opened the store keeps working in memory and says so on log.
    static std::unique_ptr<IntStore> Open(const std::filesystem::path& folder, Log& log,
                                          Writer writer = kPlatformWriter);
    // A store that lives in memory only (headless runs that ask for no data folder). Its Set never fails.
    static std::unique_ptr<IntStore> InMemory(Log& log);

    // Saves what is still waiting (the exit's retry) before it goes.
    virtual ~IntStore() = default;
    virtual std::optional<int32_t> Get(std::string_view key) const = 0;
    // Stores value under key in memory at once; it goes to disk with the rest of its frame. False
    // when the store already knows it is not saving (the log has said why); the value is kept in
    // memory either way.
    virtual bool Set(std::string_view key, int32_t value) = 0;
    virtual bool Clear() = 0;
    // The end of a frame: hands every value set since the last call to the writer, to be committed
    // in one transaction, and reports on log what the writer found since.
    virtual void EndFrame() {}
    // Ends the frame and waits until the writer has committed everything handed to it, or has
    // failed; true when every value is on disk.
    virtual bool WaitUntilSaved() { return true; }
    // False while values are kept in memory only: a failed write not yet retried, a store that
    // could not be opened for writing, or one in memory only by necessity.
    virtual bool saving() const { return true; }
    // Every key and value, sorted by key.
    virtual std::vector<std::pair<std::string, int32_t>> All() const = 0;
    // The file behind the store; empty for an in-memory store.
    virtual std::filesystem::path File() const = 0;
};

// The data folder: PAWTRAIL_DATA_DIR when set, else $XDG_DATA_HOME/pawtrail, else ~/.local/share/pawtrail.
// Empty when there is no home folder either.
std::filesystem::path DefaultDataFolder();

} // namespace pt
