/*
 * Moves an object along a navigation mesh, one step per update. SetDestination only records the
 * goal; the next update places the agent on the mesh if needed, plans, and then steers by the
 * corners of the corridor. Each step sets the speed, spends the distance along those corners, and
 * writes position and rotation back. The position written is remembered, so a move made by other
 * code shows up as a difference and leads to a new placement and plan.
 */
#include "engine/nav/NavAgent.hpp"

#include <algorithm>
#include <cmath>

#include "engine/nav/Navigation.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void NavAgent::Describe(TypeBuilder<NavAgent>& t) {
    t.Field("speed", &NavAgent::speed);
    t.Field("acceleration", &NavAgent::acceleration);
    t.Field("angularSpeed", &NavAgent::angularSpeed);
    t.Field("stoppingDistance", &NavAgent::stoppingDistance);
    t.Field("autoBraking", &NavAgent::autoBraking);
    t.Op("Stop", &NavAgent::Stop);
}

void NavAgent::SetDestination(Vec3 target) {
    // A patrol sets its destination every frame: the same one again plans nothing.
    if (hasDestination_ && target == destination_) return;
    destination_ = target;
    hasDestination_ = true;
    arrived_ = false;
    replan_ = true;
}

// Forgetting the destination also means that setting the same one again afterwards plans afresh.
void NavAgent::Stop() {
    hasDestination_ = false;
    currentSpeed_ = 0;
    velocity_ = {};
}

// The destination is kept, so an agent enabled again carries on from a standstill.
void NavAgent::OnDisable() {
    currentSpeed_ = 0;
    velocity_ = {};
}

bool NavAgent::Place() {
    Vec3 here = transform().position();
    auto mesh = scene().nav().MeshAt(here);
    if (!mesh) {
        corridor_.reset();
        return false;
    }
    // A corridor is tied to one mesh, so a different mesh at this place needs a new one.
    if (!corridor_ || corridor_->mesh() != mesh.get()) corridor_ = std::make_unique<RecastNav::Corridor>(mesh);
    if (!corridor_->Reset(here)) return false;
    // Plans again even after arrival, so an agent pushed away from its goal walks back.
    replan_ = hasDestination_;
    lastPosition_ = here;
    return true;
}

void NavAgent::OnUpdate() {
    const float dt = deltaTime();
    if (dt <= 0) return;
    const Vec3 start = transform().position();
    // Not placed yet, or moved by something else since the last frame: start from where it is.
    if (!corridor_ || !corridor_->placed() || start != lastPosition_)
        if (!Place()) return;
    if (replan_) {
        replan_ = false;
        // A target the corridor refuses counts as arrived, and the agent stays where it is.
        arrived_ = !corridor_->SetTarget(destination_);
    }
    if (!hasDestination_ || arrived_) {
        currentSpeed_ = 0;
        velocity_ = {};
        return;
    }

    Vec3 corners[4];
    bool atEnd = false;
    int n = corridor_->Corners(corners, 4, atEnd);
    Vec3 here = corridor_->position();
    float ahead = 0;  // along the corners in view; the whole way left when they reach the end
    Vec3 p = here;
    for (int i = 0; i < n; ++i) {
        ahead += Distance(p, corners[i]);
        p = corners[i];
    }
    if (n == 0 || (atEnd && ahead <= stoppingDistance + 1e-4f)) {
        arrived_ = true;
        currentSpeed_ = 0;
        velocity_ = {};
        return;
    }

    // Braking aims to come to rest at the stopping distance; without it the speed holds to the end.
    float wanted = speed;
    // From v² = 2ad: with acceleration 8 and 0.25 left, the limit is sqrt(4) = 2.
    if (autoBraking && atEnd) wanted = std::min(speed, std::sqrt(2 * acceleration * std::max(0.0f, ahead - stoppingDistance)));
    currentSpeed_ = currentSpeed_ < wanted ? std::min(wanted, currentSpeed_ + acceleration * dt)
                                           : std::max(wanted, currentSpeed_ - acceleration * dt);
    float step = currentSpeed_ * dt;
    if (atEnd) step = std::min(step, ahead - stoppingDistance);

    Vec3 target = here;
    float budget = step;
    // Spends the step corner by corner: with 0.5 to go and a corner at 0.3, the last 0.2 continues
    // towards the next.
    for (int i = 0; i < n && budget > 0; ++i) {
        float d = Distance(target, corners[i]);
        if (d >= budget) {
            target = target + (corners[i] - target) * (budget / d);
            budget = 0;
        } else {
            target = corners[i];
            budget -= d;
        }
    }
    Vec3 moved = corridor_->Move(target);

    Vec3 flat{moved.x - start.x, 0, moved.z - start.z};
    if (flat.LengthSquared() > 1e-10f) {
        float yaw = transform().eulerAngles().y;
        float goal = std::atan2(flat.x, flat.z) * kRadToDeg;
        // Takes the shorter way round: yaw 350 to goal 10 gives 20, not -340.
        float turn = std::remainder(goal - yaw, 360.0f);
        float most = angularSpeed * dt;
        transform().SetRotation(Quat::Euler(0, yaw + std::clamp(turn, -most, most), 0));
    }
    transform().SetPosition(moved);
    // Read back because the next update compares it exactly with the transform.
    lastPosition_ = transform().position();
    velocity_ = (moved - start) / dt;
    if (atEnd && ahead - step <= stoppingDistance + 1e-4f) {
        arrived_ = true;
        currentSpeed_ = 0;
    }
}

} // namespace pt
