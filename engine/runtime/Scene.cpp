#include "engine/runtime/Scene.hpp"

#include <algorithm>
#include <cmath>

#include <stdexcept>

namespace pt {

IntStore& Scene::store() {
    // A programming slip of the world's builder, not something content or a player can cause.
    if (!store_) throw std::logic_error("this world was built without a store (Scene::SetStore)");
    return *store_;
}

namespace {
// Game time is a sum of frame times, so a wait of exactly 5 s at 1/60 s per frame can land a
// hair short of 5.0; anything due within this margin counts as due.
constexpr double kDueMargin = 1e-7;
}

Scene::Scene(SceneOptions options) : options_(std::move(options)), registry_(&ComponentRegistry::Default()) {
    log_.SetEcho(options_.echoLog);
    slots_.emplace_back();  // slot 0 is never used, so a zero handle is always empty
}

Scene::~Scene() {
    // Remove everything with the usual calls, so components can let go of services.
    for (auto& s : slots_)
        if (s.object && !s.object->parent_) Remove(s.object.get());
    CarryOutRemovals();
    for (auto& [id, r] : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    calls_.clear();
    services_.clear();
}

// ---- objects

Object* Scene::CreateObject(std::string name, Object* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<Object>(*this, std::move(name));
    Object* o = slot.object.get();
    o->index_ = index;
    o->generation_ = slot.generation;
    ++liveObjects_;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return o;
}

Object* Scene::Resolve(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    if (!s.object || s.generation != generation || s.object->removed_) return nullptr;
    return s.object.get();
}

void Scene::Remove(Object* object) {
    if (!object || object->removed_) return;
    // Hidden first, so the components hear OnDisable while everything is still in place.
    object->RefreshActive(false);
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->removed_ = true;
        for (Object* ch : o->children_) stack.push_back(ch);
    }
    removals_.push_back(object);
}

void Scene::Remove(Object* object, float seconds) {
    if (!object) return;
    ObjectHandle h(object);
    Schedule(*object, seconds, [this, h] { Remove(h.Get()); });
}

Object* Scene::Spawn(std::string_view templateName, Vec3 position, Quat rotation, Object* parent) {
    if (!source_) {
        log_.Error("spawn '" + std::string(templateName) + "': this world has no content");
        return nullptr;
    }
    std::string error;
    Object* o = source_->Instantiate(*this, templateName, parent, error);
    if (!o) {
        log_.Error("spawn '" + std::string(templateName) + "': " + error);
        return nullptr;
    }
    o->transform.SetPosition(position);
    o->transform.SetRotation(rotation);
    return o;
}

std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> out;
    for (auto& s : slots_)
        if (s.object && !s.object->parent_ && !s.object->removed_) out.push_back(s.object.get());
    return out;
}

Object* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& s : slots_) {
        Object* o = s.object.get();
        if (!o || o->parent_ || o->removed_ || o->name != first) continue;
        if (slash == std::string_view::npos) return o;
        if (Object* f = o->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
    unstarted_.push_back(c);
}

void Scene::DestroyObject(Object* o) {
    // Children first, so a parent's removal hook still sees a consistent tree above it.
    for (Object* ch : std::vector<Object*>(o->children_)) DestroyObject(ch);
    for (auto& c : o->components_) {
        if (c->created_) c->OnRemove();
    }
    DropScheduledWorkOf(o);
    for (auto& c : o->components_) {
        auto it = std::find(components_.begin(), components_.end(), c.get());
        if (it != components_.end()) *it = nullptr;
        componentsDirty_ = true;
    }
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
    Slot& slot = slots_[o->index_];
    ++slot.generation;
    freeSlots_.push_back(o->index_);
    --liveObjects_;
    slot.object.reset();
}

void Scene::CarryOutRemovals() {
    while (!removals_.empty()) {
        std::vector<Object*> batch;
        batch.swap(removals_);
        for (Object* o : batch) {
            // A child whose parent is also in the batch goes with the parent.
            bool parentGoing = false;
            for (Object* p = o->parent_; p; p = p->parent_)
                if (std::find(batch.begin(), batch.end(), p) != batch.end()) { parentGoing = true; break; }
            if (!parentGoing && slots_[o->index_].object.get() == o) DestroyObject(o);
        }
    }
    if (componentsDirty_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                        [&](Component* c) { return std::find(components_.begin(), components_.end(), c) == components_.end(); }),
                         unstarted_.end());
        componentsDirty_ = false;
    }
}

void Scene::DropScheduledWorkOf(Object* o) {
    if (!o->scheduled_) return;
    // The object's slot still holds its generation here, so a handle made now equals the owners'.
    const ObjectHandle self(o);
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->second.owner == self) it = calls_.erase(it); else ++it;
    }
    for (auto it = routines_.begin(); it != routines_.end();) {
        RoutineState& r = it->second;
        if (r.ownerObject == self) {
            r.stopped = true;
            if (!r.running) {
                r.handle.destroy();
                it = routines_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// ---- scenes

void Scene::SetSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

void Scene::Load(std::string name) { pendingLoad_ = std::move(name); }

bool Scene::LoadNow(std::string_view name, std::string* error) {
    if (!source_) {
        std::string msg = "cannot load scene '" + std::string(name) + "': this world has no content";
        log_.Error(msg);
        if (error) *error = msg;
        return false;
    }
    std::string problem;
    auto prepared = source_->Prepare(name, problem);
    if (!prepared) {
        std::string msg = "scene '" + std::string(name) + "' refused: " + problem;
        log_.Error(msg);
        if (error) *error = msg;
        return false;
    }
    return BuildFrom(*prepared, name);
}

bool Scene::BuildFrom(PreparedScene& prepared, std::string_view name) {
    RemoveAllButKept();
    name_ = std::string(name);
    prepared.Build(*this);
    return true;
}

void Scene::RemoveAllButKept() {
    for (auto& s : slots_) {
        Object* o = s.object.get();
        if (o && !o->parent_ && !o->kept_) Remove(o);
    }
    CarryOutRemovals();
}

void Scene::DoLoad(const std::string& name) {
    if (!LoadNow(name)) return;  // the world stays as it was; LoadNow has logged why
}

// ---- frame

void Scene::SetTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

void Scene::Step(float frameSeconds) {
    time_.unscaledDeltaTime = frameSeconds;
    time_.deltaTime = frameSeconds * time_.timeScale;
    time_.unscaledTime += frameSeconds;
    time_.time += static_cast<double>(frameSeconds) * time_.timeScale;
    ++time_.frameCount;

    for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnInputPhase();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnPhysicsPhase();
    RunStarts();
    RunUpdates(false);
    RunDue();
    RunUpdates(true);
    CarryOutRemovals();
    if (!pendingLoad_.empty()) {
        std::string name;
        name.swap(pendingLoad_);
        DoLoad(name);
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnFrameEnd();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnRenderPhase();
}

void Scene::Run(double seconds, float dt) {
    // Count frames rather than summing floats, so Run(4.8) is always the same number of frames.
    long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void Scene::RunStarts() {
    // Components made by a start hook are started in the same pass, still before their first update.
    std::vector<Component*> waiting;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c->object().removed()) continue;
        if (!c->isActiveAndEnabled() || !c->created_) {
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        c->OnStart();
    }
    unstarted_.swap(waiting);
}

void Scene::RunUpdates(bool late) {
    // Index loop: updates may add components (they get their first update next frame, after start).
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        if (late) c->OnLateUpdate(); else c->OnUpdate();
    }
}

// ---- scheduling

DelayedCallId Scene::Schedule(Object& owner, double seconds, std::function<void()> fn) {
    uint64_t id = nextId_++;
    calls_[id] = DelayedCall{ObjectHandle(owner), std::move(fn)};
    owner.scheduled_ = true;
    timeline_.push({time_.time + std::max(0.0, seconds), nextSeq_++, false, id});
    return id;
}

void Scene::Cancel(DelayedCallId id) { calls_.erase(id); }

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    uint64_t id = nextId_++;
    h.promise().scene = this;
    h.promise().id = id;
    routines_[id] = RoutineState{h, &owner, ObjectHandle(owner.object()), false, false};
    owner.object().scheduled_ = true;
    ResumeRoutine(id);
    return id;
}

void Scene::StopRoutine(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    it->second.stopped = true;
    if (!it->second.running) {
        it->second.handle.destroy();
        routines_.erase(it);
    }
}

void Scene::StopRoutinesOf(Component& owner) {
    std::vector<RoutineId> ids;
    for (auto& [id, r] : routines_)
        if (r.owner == &owner) ids.push_back(id);
    for (RoutineId id : ids) StopRoutine(id);
}

void Scene::ScheduleResume(RoutineId id, double seconds) {
    timeline_.push({time_.time + std::max(0.0, seconds), nextSeq_++, true, id});
}

void Scene::ScheduleNextFrame(RoutineId id) { nextFrame_.emplace_back(id, time_.frameCount); }

void Scene::ResumeRoutine(uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    if (it->second.stopped || !it->second.ownerObject) {
        StopRoutine(id);
        return;
    }
    Routine::Handle h = it->second.handle;
    it->second.running = true;
    h.resume();
    // The map may have grown during the resume (a routine starting another), so look it up again.
    it = routines_.find(id);
    it->second.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            log_.Error("routine on '" + it->second.ownerObject->Path() + "' failed: " + e.what());
        } catch (...) {
            log_.Error("routine failed with an unknown exception");
        }
        h.promise().error = nullptr;
        it->second.stopped = true;
    }
    if (h.done() || it->second.stopped) {
        h.destroy();
        routines_.erase(it);
    }
}

void Scene::RunDue() {
    // Routines waiting one frame resume first: they became due when this frame began. One that
    // began its wait in this very frame (a routine started by a start hook or an update) waits on.
    std::vector<std::pair<RoutineId, uint64_t>> frameWaiters;
    frameWaiters.swap(nextFrame_);
    for (auto [id, askedIn] : frameWaiters) {
        if (askedIn < time_.frameCount) ResumeRoutine(id);
        else nextFrame_.emplace_back(id, askedIn);
    }

    // Work scheduled while this pass runs waits for the next frame, even when already due.
    const uint64_t limit = nextSeq_;
    const double now = time_.time + kDueMargin;
    std::vector<TimedEntry> later;
    while (!timeline_.empty() && timeline_.top().due <= now) {
        TimedEntry e = timeline_.top();
        timeline_.pop();
        if (e.seq >= limit) {
            later.push_back(e);
            continue;
        }
        if (e.isRoutine) {
            ResumeRoutine(e.id);
            continue;
        }
        auto it = calls_.find(e.id);
        if (it == calls_.end()) continue;  // cancelled or its object went first
        DelayedCall call = std::move(it->second);
        calls_.erase(it);
        if (call.owner) call.fn();
    }
    for (auto& e : later) timeline_.push(e);
}

// ---- services

void Scene::AddService(std::type_index t, std::unique_ptr<Service> s) {
    // Replacing a service (a test's scripted device, say) keeps its place in the frame order.
    auto it = serviceByType_.find(t);
    if (it != serviceByType_.end()) {
        for (auto& owned : services_)
            if (owned.get() == it->second) {
                owned = std::move(s);
                it->second = owned.get();
                return;
            }
    }
    serviceByType_[t] = s.get();
    services_.push_back(std::move(s));
}

Service* Scene::FindServiceRaw(std::type_index t) const {
    auto it = serviceByType_.find(t);
    return it == serviceByType_.end() ? nullptr : it->second;
}

// ---- awaiters

void Seconds::await_suspend(Routine::Handle h) const { h.promise().scene->ScheduleResume(h.promise().id, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scene->ScheduleNextFrame(h.promise().id); }

} // namespace pt
