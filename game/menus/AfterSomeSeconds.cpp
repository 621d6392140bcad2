/*
 * Hands the scene its own object and the delay once, at start, and keeps no timer itself.
 */
#include "game/menus/AfterSomeSeconds.hpp"

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void AfterSomeSeconds::Describe(TypeBuilder<AfterSomeSeconds>&) {}

void AfterSomeSeconds::OnStart() { scene().Remove(&object(), kSeconds); }

} // namespace pt
