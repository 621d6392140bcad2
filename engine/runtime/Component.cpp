/*
 * Gives a component access to its object's scene and passes routines and delayed calls on to that
 * scene. It also turns changes of the enabled flag into enable and disable hooks, and runs
 * operations by name. Most of this needs object_ to be set.
 */
#include "engine/runtime/Component.hpp"

#include "engine/runtime/Scene.hpp"

namespace pt {

Scene& Component::scene() const { return object_->scene(); }
Transform& Component::transform() const { return object_->transform; }
Log& Component::log() const { return object_->scene().log(); }
float Component::deltaTime() const { return object_->scene().time().deltaTime; }

RoutineFrames& RoutineFramesOf(const Component& owner) {
    // Without an object there is no scene to ask, so the frames come from the calling thread's own
    // store.
    return owner.object_ ? owner.scene().routineFrames() : RoutineFrames::OfThisThread();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Under a hidden object the result stays false, so only the flag changes and no hook runs.
    bool a = isActiveAndEnabled();
    if (created_ && a != wasActive_) {
        // Recorded before the hook, so a hook that calls SetEnabled itself compares against the
        // new state.
        wasActive_ = a;
        scene().Track(this);
        if (a) OnEnable(); else OnDisable();
    }
}

RoutineId Component::Start(Routine routine) { return scene().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { scene().StopRoutine(id); }
void Component::StopAllRoutines() { scene().StopRoutinesOf(*this); }

DelayedCallId Component::Invoke(float seconds, std::function<void()> fn) {
    return scene().Schedule(*object_, seconds, std::move(fn));
}

DelayedCallId Component::InvokeOnSelf(float seconds, std::function<void(Component&)> fn) {
    // Dropped with the object, and a component never goes without its object.
    return scene().Schedule(*this, seconds, std::move(fn));
}

DelayedCallId Component::ReportWrongDelayedCall() {
    // A programming slip (a member function of another type asked of this component).
    log().Error("delayed call: " + std::string(type_ ? type_->name : "component") + " on '" + object_->Path() +
                "' was asked for a member function of another type");
    return 0;
}

bool Component::Call(std::string_view operation, std::vector<OpArg> args) {
    // An operation is found only through type_, so past the check below type_ is not null.
    const Operation* op = type_ ? type_->FindOperation(operation) : nullptr;
    if (!op) {
        log().Error("call: " + std::string(type_ ? type_->name : "component") + " on '" + object_->Path() +
                    "' has no operation '" + std::string(operation) + "'");
        return false;
    }
    // Arguments are checked before the call; a mismatch is logged and the operation does not run.
    std::string problem = CheckArgs(*op, args);
    if (!problem.empty()) {
        log().Error("call: " + type_->name + "." + op->name + ": " + problem);
        return false;
    }
    op->call(type_->downcast(this), args);
    return true;
}

} // namespace pt
