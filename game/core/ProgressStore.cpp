/*
 * Plain forwarding to the integer store, with an absent key turned into 0 on reading.
 */
#include "game/core/ProgressStore.hpp"

namespace pt {

int32_t ProgressStore::ReadInt(std::string_view key) const { return store_.Get(key).value_or(0); }

void ProgressStore::WriteInt(std::string_view key, int32_t value) { store_.Set(key, value); }

void ProgressStore::ClearAll() { store_.Clear(); }

} // namespace pt
