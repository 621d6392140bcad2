#include "engine/store/WebStoreSync.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <system_error>

namespace pt {

namespace {

// Module.ptStoreState: 0 loading, 1 ready, 2 not saved (Module.ptStoreProblem says why).
EM_JS(void, MountIndexedDb, (const char* folder), {
    var dir = UTF8ToString(folder);
    var fail = function(why) {
        Module.ptStoreState = 2;
        Module.ptStoreProblem = String(why);
        if (Module.ptOnStoreProblem) Module.ptOnStoreProblem(Module.ptStoreProblem);
    };
    Module.ptStoreState = 0;
    try {
        FS.mkdirTree(dir);
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(true, function(err) {
            if (err) fail('IndexedDB could not be read (' + (err.message || err) + ')');
            else Module.ptStoreState = 1;
        });
    } catch (e) {
        fail(e.message || e);
    }
});

EM_JS(int, StoreStateCode, (), { return Module.ptStoreState | 0; });

EM_JS(char*, StoreProblemText, (), {
    var text = String(Module.ptStoreProblem || "");
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

// One write-back at a time: a change during a write-back is written by one more right after it.
EM_JS(void, WriteBackIndexedDb, (), {
    if (Module.ptStoreState === 2) return;
    if (Module.ptSyncing) { Module.ptSyncAgain = true; return; }
    Module.ptSyncing = true;
    var done = function(err) {
        Module.ptSyncing = false;
        if (err) {
            Module.ptStoreState = 2;
            Module.ptStoreProblem = 'IndexedDB refused the write (' + (err.message || err) + ')';
            if (Module.ptOnStoreProblem) Module.ptOnStoreProblem(Module.ptStoreProblem);
            return;
        }
        Module.ptSyncs = (Module.ptSyncs | 0) + 1;
        if (Module.ptSyncAgain) {
            Module.ptSyncAgain = false;
            Module.ptSyncing = true;
            FS.syncfs(false, done);
        }
    };
    FS.syncfs(false, done);
});

} // namespace

WebStoreSync::WebStoreSync(std::filesystem::path folder) : folder_(std::move(folder)) {
    MountIndexedDb(folder_.c_str());
}

WebStoreSync::State WebStoreSync::state() const {
    switch (StoreStateCode()) {
    case 0: return State::Loading;
    case 1: return State::Ready;
    default: return State::NotSaved;
    }
}

std::string WebStoreSync::problem() const {
    char* text = StoreProblemText();
    std::string s(text);
    free(text);
    return s;
}

uint64_t WebStoreSync::Signature() const {
    // Names, sizes and times of the folder's files (the store file and its journal): the file
    // system stamps every write, so any write changes the signature.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        for (char c : entry.path().filename().string()) mix(static_cast<unsigned char>(c));
        mix(entry.is_regular_file(ec) ? entry.file_size(ec) : 0);
        mix(static_cast<uint64_t>(entry.last_write_time(ec).time_since_epoch().count()));
    }
    return h;
}

bool WebStoreSync::SyncIfChanged() {
    if (state() != State::Ready) return false;
    uint64_t now = Signature();
    if (!based_) {  // the first look after the read-back: what IndexedDB gave is what it holds
        based_ = true;
        synced_ = now;
    }
    if (now == synced_) return false;
    synced_ = now;
    WriteBackIndexedDb();
    return true;
}

} // namespace pt
