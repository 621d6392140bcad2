// The scene's store: opened on first use, in the data folder of the scene's options (in memory
// when the options name none).
#include "engine/runtime/Scene.hpp"
#include "engine/store/IntStore.hpp"

namespace pt {

IntStore& Scene::store() {
    if (!store_) store_ = options_.dataFolder.empty() ? IntStore::InMemory(log_) : IntStore::Open(options_.dataFolder, log_);
    return *store_;
}

} // namespace pt
