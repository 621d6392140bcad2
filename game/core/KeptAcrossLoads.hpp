#pragma once
// The game's objects that live across scene loads (the ad manager, the menu music) come with a
// scene that is loaded again and again: the first copy stays and is its class's instance, and each
// later one removes itself before it starts.
#include <string>
#include <string_view>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

// From OnCreate: true when self is the copy that stays (now `instance`, kept across loads).
template <class C>
bool KeepFirstCopy(C& self, C*& instance, std::string_view type) {
    if (instance && instance != &self) {
        self.scene().Remove(&self.object());
        return false;
    }
    instance = &self;
    // Only a root is kept across loads; below a root the whole root would come along.
    if (self.object().parent())
        self.log().Warning(std::string(type) + " on '" + self.object().Path() + "' is not a root object: its whole root is kept across scene loads");
    self.object().KeepAcrossLoads();
    return true;
}

} // namespace pt
