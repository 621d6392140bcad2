#pragma once
// The base of every behaviour: a component lives on one object and is called by the scene at
// creation, start (before its first update), every frame, late every frame, and at removal; the
// physics service delivers zone entries and exits and contact starts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Routine.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

class Object;
class Scene;
class Transform;
class Log;

// Another collider entering or leaving a zone, or touching a body. `other` is the object that
// owns the other collider; `otherCollider` is that collider component.
struct ZoneEvent {
    ObjectHandle other;
    Component* otherCollider = nullptr;
    Component* ownCollider = nullptr;
};
struct ContactEvent {
    ObjectHandle other;
    Component* otherCollider = nullptr;
    Component* ownCollider = nullptr;
    Vec3 point{};
    Vec3 normal{};
};

using DelayedCallId = uint64_t;

class Component {
public:
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Scene& scene() const;
    Transform& transform() const;
    Log& log() const;
    const TypeInfo* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on a shown object.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // Rises with every component made in this scene: lists kept in creation order sort by it.
    uint64_t creationOrder() const { return order_; }

    // Seconds of game time this frame (frame time times the time scale).
    float deltaTime() const;

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnStart() {}
    // A component that does not override these is called once and then left out of the phase.
    virtual void OnUpdate() { runsUpdate_ = false; }
    virtual void OnLateUpdate() { runsLateUpdate_ = false; }
    virtual void OnRemove() {}
    // Called when the component becomes active and enabled, and when it stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnZoneEnter(const ZoneEvent&) {}
    virtual void OnZoneExit(const ZoneEvent&) {}
    virtual void OnContactStart(const ContactEvent&) {}

    // Starts a timed routine owned by this component; it runs at once up to its first wait.
    RoutineId Start(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Calls fn after seconds of game time, unless this component's object is removed first.
    DelayedCallId Invoke(float seconds, std::function<void()> fn);
    // Calls one of this component's member functions after seconds of game time, unless the
    // component or its object is removed first: Invoke(&GameManager::ShowInfoBox, 3). The
    // function is bound where the call is written (the compiler refuses a name the type lacks).
    template <class T>
    DelayedCallId Invoke(void (T::*fn)(), float seconds) {
        static_assert(std::is_base_of_v<Component, T>, "a delayed call runs a component's member function");
        if (!dynamic_cast<T*>(this)) return ReportWrongDelayedCall();
        return InvokeOnSelf(seconds, [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
    }
    // Calls an operation of this component by name now; false (and a log line) when it has none.
    bool Call(std::string_view operation, std::vector<OpArg> args = {});

private:
    DelayedCallId InvokeOnSelf(float seconds, std::function<void(Component&)> fn);
    DelayedCallId ReportWrongDelayedCall();

    friend class Object;
    friend class Scene;
    friend class RunList;
    friend RoutineFrames& RoutineFramesOf(const Component& owner);
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool wasActive_ = false;  // last state reported through OnEnable/OnDisable
    bool created_ = false;
    bool runsUpdate_ = true;
    bool runsLateUpdate_ = true;
    uint64_t order_ = 0;
    // Places in the scene's phase lists (see RunList) and in the list of its type.
    int32_t startSlot_ = -1, updateSlot_ = -1, lateSlot_ = -1, typeSlot_ = -1;
};

} // namespace pt
