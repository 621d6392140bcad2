/*
 * Feeds the agent a waypoint at start and at each update, with destPoint carrying the place in the
 * list between calls.
 */
#include "game/player/Patrol.hpp"

#include "engine/nav/NavAgent.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void Patrol::Describe(TypeBuilder<Patrol>& t) {
    t.Field("points", &Patrol::points);
    t.Field("destPoint", &Patrol::destPoint);
    t.Op("GotoNextPoint", &Patrol::GotoNextPoint);
}

void Patrol::OnStart() {
    agent = RequireSibling<NavAgent>(*this, "Patrol");
    // Braking at each waypoint would never finish: the next one is set a frame later.
    if (agent) agent->autoBraking = false;
    GotoNextPoint();
}

void Patrol::OnUpdate() { GotoNextPoint(); }

void Patrol::GotoNextPoint() {
    if (points.empty()) return;
    // Guards the indexing below against a destPoint set from outside: 5 with three points restarts
    // at 0.
    if (destPoint < 0 || static_cast<size_t>(destPoint) >= points.size()) destPoint = 0;
    ObjectHandle& point = points[static_cast<size_t>(destPoint)];
    if (agent && point) agent->SetDestination(point->transform.position());
    // Wraps at the end, 2 going to 0 with three points, and moves past an unset waypoint too. The
    // empty check above keeps the divisor from being zero.
    destPoint = (destPoint + 1) % static_cast<int>(points.size());
}

} // namespace pt
