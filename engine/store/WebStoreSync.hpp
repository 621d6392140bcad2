#pragma once
// The store's folder in the browser: the page's IndexedDB (emscripten's IDBFS) mounted over it.
// The folder is read back from IndexedDB once at start-up, before the store opens its file; after
// that the browser loop calls SyncIfChanged once a frame, which writes the folder back only in a
// frame that changed one of its files. The store itself is the same SQLite store as on the desktop.
#include <cstdint>
#include <filesystem>
#include <string>

namespace pt {

class WebStoreSync {
public:
    enum class State { Loading, Ready, NotSaved };

    // Mounts IndexedDB over folder and starts reading it back.
    explicit WebStoreSync(std::filesystem::path folder);
    // Loading until the read-back has ended; NotSaved when IndexedDB is missing, full or blocked
    // (the game then plays on from memory and the page says progress is not being saved).
    State state() const;
    // Why the state is NotSaved, in words for the page.
    std::string problem() const;
    // Starts a write-back when a file of the folder changed since the last one; true when it did.
    bool SyncIfChanged();

private:
    uint64_t Signature() const;
    std::filesystem::path folder_;
    uint64_t synced_ = 0;
    bool based_ = false;
};

} // namespace pt
