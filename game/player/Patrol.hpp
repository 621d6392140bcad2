#pragma once
// Walks a character between waypoints with its navigation agent. The destination moves on to the
// next waypoint in every frame, not on arrival: with one waypoint the agent heads for it, with
// more it is sent round them frame by frame. The level controller and the detection zone switch
// this component and the agent off together.
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class NavAgent;

class Patrol : public Component {
public:
    std::vector<ObjectHandle> points;  // waypoints in patrol order
    int destPoint = 0;                 // index of the next waypoint to send the agent to
    Ref<NavAgent> agent;               // the agent on this object, looked up at start

    static void Describe(TypeBuilder<Patrol>& t);

    void OnStart() override;
    void OnUpdate() override;

    void GotoNextPoint();
};

} // namespace pt
