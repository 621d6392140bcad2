#include "game/menus/CLProgress.hpp"

#include "engine/runtime/Scene.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"

namespace pt {

void CLProgress::Describe(TypeBuilder<CLProgress>& t) { t.Op("UpdateLevel", &CLProgress::UpdateLevel); }

void CLProgress::UpdateLevel(std::string key, int currentLevel) {
    ProgressStore store(scene().store());
    store.WriteInt(key, currentLevel + 1);
    // Read back rather than reuse currentLevel + 1: what counts is what the store now holds.
    int level = store.ReadInt(key);
    if (level > store.ReadInt(StoreKeys::SavedLevel)) {
        store.WriteInt(StoreKeys::SavedLevel, level);
        log().Info("Proceed to Level " + std::to_string(level));
    }
}

} // namespace pt
