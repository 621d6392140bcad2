/*
 * Hands the static instance to KeepFirstCopy on creation and lets go of it on removal.
 */
#include "game/menus/MusicOn.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/core/KeptAcrossLoads.hpp"

namespace pt {

MusicOn* MusicOn::instance = nullptr;

void MusicOn::Describe(TypeBuilder<MusicOn>&) {}

void MusicOn::OnCreate() { KeepFirstCopy(*this, instance, "MusicOn"); }

void MusicOn::OnRemove() {
    // A surplus copy is removed too, and must not clear the survivor's pointer.
    if (instance == this) instance = nullptr;
}

} // namespace pt
