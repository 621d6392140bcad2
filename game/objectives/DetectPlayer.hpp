#pragma once
// The sight of a patrolling watcher: a trigger zone on a child object of the watcher. The kitten
// entering it is caught: the level fails, its countdown stops where it is, and the watcher (the
// zone's parent) stops throwing and patrolling.
//
// It keeps no state and is never removed: every entry fails the level again. Once a countdown has
// run out the kitten's tag is "Untagged", so the zone no longer sees it.
#include "engine/anim/Animator.hpp"
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class DetectPlayer : public Component {
public:
    static void Describe(TypeBuilder<DetectPlayer>& t);

    void OnStart() override;
    void OnZoneEnter(const ZoneEvent& e) override;

private:
    AnimatorParameter throw_{"throw"};  // the watcher's
};

} // namespace pt
