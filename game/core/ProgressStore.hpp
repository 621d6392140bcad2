#pragma once
// The game's one door to what it remembers between runs: integers under string keys, every key
// listed in StoreKeys.hpp. A key never written reads 0, and every feature starts from 0, so a fresh
// install and a wiped store need no special case. A write is read back at once and saved with the
// rest of its frame; nothing here caches.
#include "engine/store/IntStore.hpp"

#include <cstdint>
#include <string_view>

namespace pt {

class ProgressStore {
public:
    // Components build one over their scene's store when they need it: ProgressStore(scene().store()).
    explicit ProgressStore(IntStore& store) : store_(store) {}

    // The value under key, or 0 when it was never written.
    int32_t ReadInt(std::string_view key) const;
    // Visible to every later ReadInt at once, whether or not it can be saved: the value shown is
    // the value earned. A save that fails is kept and retried by the store, which tells the log
    // and the screen once; there is nothing for the caller to do, so nothing is returned.
    void WriteInt(std::string_view key, int32_t value);
    // Removes every key, as the three reset buttons do.
    void ClearAll();

private:
    IntStore& store_;
};

} // namespace pt
