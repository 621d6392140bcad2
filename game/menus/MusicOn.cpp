#include "game/menus/MusicOn.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

MusicOn* MusicOn::instance = nullptr;

void MusicOn::Describe(TypeBuilder<MusicOn>&) {}

void MusicOn::OnCreate() {
    if (instance && instance != this) {
        scene().Remove(&object());
        return;
    }
    instance = this;
    // Only a root is kept across loads; below a root the whole root would come along.
    if (object().parent())
        log().Warning("MusicOn on '" + object().Path() + "' is not a root object: its whole root is kept across scene loads");
    object().KeepAcrossLoads();
}

void MusicOn::OnRemove() {
    if (instance == this) instance = nullptr;
}

} // namespace pt
