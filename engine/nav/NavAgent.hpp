#pragma once
// A navigation agent: walks its object along the mesh to a destination, speeding up by
// `acceleration` up to `speed`, turning to face its way at `angularSpeed`, and stopping
// `stoppingDistance` short. With auto-braking it slows down to arrive at rest; without it keeps
// full speed to the end (a patrol does not dawdle at waypoints). Disabled (or hidden) it leaves its
// object alone; an object moved by something else is picked up from where it is.
#include <memory>

#include "engine/nav/RecastNav.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class NavAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    bool autoBraking = true;

    static void Describe(TypeBuilder<NavAgent>& t);

    void SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasDestination_ && !arrived_; }
    bool arrived() const { return arrived_; }
    Vec3 velocity() const { return velocity_; }
    void Stop();

    void OnUpdate() override;
    void OnDisable() override;

private:
    bool Place();
    std::unique_ptr<RecastNav::Corridor> corridor_;
    Vec3 destination_{};
    bool hasDestination_ = false;
    bool replan_ = false;
    bool arrived_ = false;
    float currentSpeed_ = 0;
    Vec3 velocity_{};
    Vec3 lastPosition_{};
};

} // namespace pt
