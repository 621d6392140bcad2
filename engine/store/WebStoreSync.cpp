#include "engine/store/WebStoreSync.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <system_error>

namespace pt {

namespace {

// Module.ptStoreState: 0 loading, 1 ready, 2 not saved (Module.ptStoreProblem says why).
//
// Syncs with IndexedDB go one at a time, whoever asks (the game's write-backs, the page): two at
// once would each walk the folder and write what the other also writes, in transactions that may
// end in either order. A sync asked for while one runs waits its turn; write-backs that wait
// together are one, since the later one writes everything the earlier would. Module.ptSyncs counts
// the write-backs that ended well, Module.ptSyncsWaited the asks that had to wait.
EM_JS(void, MountIndexedDb, (const char* folder), {
    var dir = UTF8ToString(folder);
    if (!FS.ptQueued) {
        var syncNow = FS.syncfs;
        var queue = [];  // the running sync first, then those waiting: {populate, callbacks}
        var runFirst = function() {
            var sync = queue[0];
            var ended = false;
            var end = function(err) {
                if (ended) return;
                ended = true;
                queue.shift();
                if (!sync.populate && !err) Module.ptSyncs = (Module.ptSyncs | 0) + 1;
                if (queue.length) runFirst();
                sync.callbacks.forEach(function(callback) { callback(err); });
            };
            try {
                syncNow(sync.populate, end);
            } catch (e) {  // IndexedDB gone mid-game: the callers hear it, the queue goes on
                end(e);
            }
        };
        FS.syncfs = function(populate, callback) {
            if (typeof populate === 'function') { callback = populate; populate = false; }
            callback = callback || function() {};
            var last = queue[queue.length - 1];
            if (queue.length) Module.ptSyncsWaited = (Module.ptSyncsWaited | 0) + 1;
            if (queue.length > 1 && !last.populate && !populate) { last.callbacks.push(callback); return; }
            queue.push({populate: !!populate, callbacks: [callback]});
            if (queue.length === 1) runFirst();
        };
        FS.ptQueued = true;
    }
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

// A write-back, after the one running if there is one (see MountIndexedDb).
EM_JS(void, WriteBackIndexedDb, (), {
    if (Module.ptStoreState === 2) return;
    FS.syncfs(false, function(err) {
        if (!err || Module.ptStoreState === 2) return;
        Module.ptStoreState = 2;
        Module.ptStoreProblem = 'IndexedDB refused the write (' + (err.message || err) + ')';
        if (Module.ptOnStoreProblem) Module.ptOnStoreProblem(Module.ptStoreProblem);
    });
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
