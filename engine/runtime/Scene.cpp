#include "engine/runtime/Scene.hpp"

#include <algorithm>
#include <cmath>

namespace pt {

namespace {
// Game time is a sum of frame times, so a wait of exactly 5 s at 1/60 s per frame can land a
// hair short of 5.0; anything due within this margin counts as due.
constexpr double kDueMargin = 1e-7;
}

Scene::Scene(SceneOptions options) : options_(std::move(options)), registry_(&ComponentRegistry::Default()) {
    log_.SetEcho(options_.echoLog);
    slots_.emplace_back();  // slot 0 is never used, so a zero handle is always empty
    // Room for the calls and routines a level keeps going, and for their free lists to hold them
    // all: filing and ending one asks for no memory until more run at once than ever before.
    calls_.reserve(64);
    freeCalls_.reserve(64);
    routines_.reserve(64);
    freeRoutines_.reserve(64);
}

Scene::~Scene() {
    // Remove everything with the usual calls, so components can let go of services.
    for (auto& s : slots_)
        if (s.object && !s.object->parent_) Remove(s.object.get());
    CarryOutRemovals();
    for (auto& r : routines_)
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
        // Its routines end now, so resuming one never has to ask whether its object is still there.
        if (o->scheduled_) StopRoutinesOn(o);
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
    c->order_ = nextOrder_++;
    auto& list = typeListByType_[typeid(*c)];
    if (!list) {
        list = std::make_unique<TypeList>();
        typeLists_.push_back(list.get());
    }
    list->list.Add(c);
}

void Scene::Track(Component* c) {
    const bool live = c->created_ && c->isActiveAndEnabled();
    if (live && !c->started_) starts_.Add(c); else starts_.Remove(c);
    if (live && c->started_ && c->runsUpdate_) updates_.Add(c); else updates_.Remove(c);
    if (live && c->started_ && c->runsLateUpdate_) lates_.Add(c); else lates_.Remove(c);
}

void Scene::Untrack(Component* c) {
    starts_.Remove(c);
    updates_.Remove(c);
    lates_.Remove(c);
    if (auto it = typeListByType_.find(typeid(*c)); it != typeListByType_.end()) it->second->list.Remove(c);
    typeListsHaveHoles_ = true;
}

void Scene::DestroyObject(Object* o) {
    // Children first, so a parent's removal hook still sees a consistent tree above it.
    for (Object* ch : std::vector<Object*>(o->children_)) DestroyObject(ch);
    for (auto& c : o->components_) {
        if (c->created_) c->OnRemove();
    }
    DropScheduledWorkOf(o);
    for (auto& c : o->components_) Untrack(c.get());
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
        removalBatch_.swap(removals_);
        for (Object* o : removalBatch_) {
            // A child whose parent is also in the batch goes with the parent.
            bool parentGoing = false;
            for (Object* p = o->parent_; p; p = p->parent_)
                if (std::find(removalBatch_.begin(), removalBatch_.end(), p) != removalBatch_.end()) { parentGoing = true; break; }
            if (!parentGoing && slots_[o->index_].object.get() == o) DestroyObject(o);
        }
        removalBatch_.clear();
    }
    if (typeListsHaveHoles_) {
        for (TypeList* t : typeLists_) t->list.Tidy();
        typeListsHaveHoles_ = false;
    }
}

void Scene::DropScheduledWorkOf(Object* o) {
    if (!o->scheduled_) return;
    // The object's slot still holds its generation here, so a handle made now equals the owners'.
    const ObjectHandle self(o);
    for (DelayedCall& c : calls_)
        if (c.owner == self) FreeCall(c);
    // Its routines ended when it was marked for removal.
}

void Scene::StopRoutinesOn(Object* o) {
    const ObjectHandle self(o);
    for (RoutineState& r : routines_)
        if (r.handle && r.ownerObject == self) Stop(r);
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
    previousName_ = std::move(name_);
    name_ = std::string(name);
    prepared.Build(*this);
    // Room in the frame's lists for every component the scene has, so showing a level mid-play
    // (every one of its components waiting for its start at once) asks for no memory.
    size_t components = 0;
    for (TypeList* t : typeLists_) components += t->list.size();
    for (RunList* phase : {&starts_, &updates_, &lates_}) phase->Reserve(components);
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
    // Frame waits begun before this frame are due in it; those begun from now on wait for the next.
    if (!filedWaits_.empty()) {
        for (Routine::Handle h : filedWaits_)
            if (h) frameWaits_.push_back(h);
        filedWaits_.clear();
    }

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
    if (endStoreFrame_) endStoreFrame_();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->OnRenderPhase();
}

void Scene::Run(double seconds, float dt) {
    // Count frames rather than summing floats, so Run(4.8) is always the same number of frames.
    long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void Scene::RunStarts() {
    // Components made by a start hook are started in the same pass, still before their first update.
    starts_.Walk([this](Component* c) {
        c->started_ = true;
        Track(c);
        c->OnStart();
    });
}

void Scene::RunUpdates(bool late) {
    // Components made by an update wait for their start, next frame.
    if (late) {
        lates_.Walk([this](Component* c) {
            c->OnLateUpdate();
            if (!c->runsLateUpdate_) lates_.Remove(c);
        });
    } else {
        updates_.Walk([this](Component* c) {
            c->OnUpdate();
            if (!c->runsUpdate_) updates_.Remove(c);
        });
    }
}

// ---- scheduling

DelayedCallId Scene::FileCall(Object& owner, double seconds) {
    uint32_t index;
    if (!freeCalls_.empty()) {
        index = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        index = static_cast<uint32_t>(calls_.size());
        calls_.emplace_back();
        freeCalls_.reserve(calls_.capacity());
    }
    DelayedCall& c = calls_[index];
    c.owner = ObjectHandle(owner);
    ++pendingCalls_;
    owner.scheduled_ = true;
    const DelayedCallId id = static_cast<uint64_t>(c.generation) << 32 | index;
    timeline_.push({time_.time + std::max(0.0, seconds), nextSeq_++, false, id});
    return id;
}

DelayedCallId Scene::Schedule(Object& owner, double seconds, std::function<void()> fn) {
    const DelayedCallId id = FileCall(owner, seconds);
    calls_[id & 0xffffffffu].fn = std::move(fn);
    return id;
}

DelayedCallId Scene::Schedule(Component& owner, double seconds, std::function<void(Component&)> fn) {
    const DelayedCallId id = FileCall(owner.object(), seconds);
    DelayedCall& c = calls_[id & 0xffffffffu];
    c.self = &owner;
    c.onSelf = std::move(fn);
    return id;
}

Scene::DelayedCall* Scene::FindCall(DelayedCallId id) {
    const uint64_t index = id & 0xffffffffu;
    if (index == 0 || index >= calls_.size()) return nullptr;
    DelayedCall& c = calls_[index];
    return !c.owner.IsSet() || c.generation != static_cast<uint32_t>(id >> 32) ? nullptr : &c;
}

void Scene::FreeCall(DelayedCall& c) {
    c.owner = {};
    c.fn = nullptr;
    c.self = nullptr;
    c.onSelf = nullptr;
    ++c.generation;
    freeCalls_.push_back(static_cast<uint32_t>(&c - calls_.data()));
    --pendingCalls_;
}

void Scene::Cancel(DelayedCallId id) {
    if (DelayedCall* c = FindCall(id)) FreeCall(*c);
}

Scene::RoutineState* Scene::FindRoutine(RoutineId id) {
    const uint64_t index = id & 0xffffffffu;
    if (index == 0 || index >= routines_.size()) return nullptr;
    RoutineState& r = routines_[index];
    return r.handle && r.generation == static_cast<uint32_t>(id >> 32) ? &r : nullptr;
}

void Scene::FreeRoutine(RoutineState& r) {
    Routine::Handle h = r.handle;
    auto& promise = h.promise();
    if (promise.wait & Routine::Frame) {
        // Still filed for a frame: its place is emptied, and the list is closed up after the next
        // pass. Searched rather than remembered: keeping its place costs every resume more than
        // the rare stop of a frame-waiting routine costs here.
        std::replace(frameWaits_.begin(), frameWaits_.end(), h, Routine::Handle{});
        frameWaitHoles_ = true;
        std::replace(filedWaits_.begin(), filedWaits_.end(), h, Routine::Handle{});
        for (PassWait& w : passWaits_)
            if (w.handle == h) w.handle = {};
    }
    h.destroy();
    r.handle = {};
    r.owner = nullptr;
    r.ownerObject = {};
    ++r.generation;
    freeRoutines_.push_back(static_cast<uint32_t>(&r - routines_.data()));
    --runningRoutines_;
}

void Scene::Stop(RoutineState& r) {
    auto& promise = r.handle.promise();
    const bool running = promise.IsRunning();
    promise.wait |= Routine::Stopped;
    if (!running) FreeRoutine(r);  // a running one ends once it suspends
}

// A routine resumed by its start or by time; the frame-wait pass has its own copy of this.
void Scene::Resume(Routine::Handle h) {
    auto& promise = h.promise();
    promise.wait = Routine::Running;
    h.resume();
    if (promise.WaitsAFrame()) {
        FileFrameWait(h);
        return;
    }
    AfterResume(h);
}

void Scene::FileFrameWait(Routine::Handle h) {
    if (passAt_) passWaits_.push_back({h, static_cast<size_t>(passAt_ - frameWaits_.data())});
    else filedWaits_.push_back(h);
}

void Scene::AfterResume(Routine::Handle h) {
    auto& promise = h.promise();
    RoutineState& r = routines_[promise.slot];
    if (promise.wait == (Routine::Running | Routine::Seconds)) {
        const RoutineId id = static_cast<uint64_t>(r.generation) << 32 | promise.slot;
        timeline_.push({time_.time + std::max(0.0, promise.seconds), nextSeq_++, true, id});
        return;
    }
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log_.Error("routine on '" + r.owner->object().Path() + "' failed: " + e.what());
        } catch (...) {
            log_.Error("routine failed with an unknown exception");
        }
        promise.error = nullptr;
    }
    promise.wait = Routine::Nothing;  // filed nowhere
    FreeRoutine(r);
}

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    uint32_t index;
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = static_cast<uint32_t>(routines_.size());
        routines_.emplace_back();
        freeRoutines_.reserve(routines_.capacity());
    }
    RoutineState& r = routines_[index];
    r.handle = h;
    r.owner = &owner;
    r.ownerObject = ObjectHandle(owner.object());
    ++runningRoutines_;
    const RoutineId id = static_cast<uint64_t>(r.generation) << 32 | index;
    h.promise().slot = index;
    if (owner.object().removed()) {
        // Started on an object already going: it ends before its first step, as its others did.
        FreeRoutine(r);
        return id;
    }
    owner.object().scheduled_ = true;
    Resume(h);
    return id;
}

void Scene::StopRoutine(RoutineId id) {
    if (RoutineState* r = FindRoutine(id)) Stop(*r);
}

void Scene::StopRoutinesOf(Component& owner) {
    for (RoutineState& r : routines_)
        if (r.handle && r.owner == &owner) Stop(r);
}

void Scene::ResumeRoutine(uint64_t id) {
    if (RoutineState* r = FindRoutine(id)) Resume(r->handle);
}

void Scene::RunFrameWaits() {
    // Routines waiting one frame resume first: those whose wait began before this frame (see
    // Step). Nothing is added to frameWaits_ while it is walked (waits begun meanwhile are filed
    // aside; a stop only empties places), so its bounds are read once. A routine that waits a
    // frame again stays where it is, untouched; one that does not leaves an empty place, and
    // the places emptied are closed up once after the pass.
    Routine::Handle* const end = frameWaits_.data() + frameWaits_.size();
    for (Routine::Handle* at = frameWaits_.data(); at != end; ++at) {
        Routine::Handle h = *at;  // not const: the browser's C++ library has no const resume()
        if (!h) continue;  // stopped while it waited
        auto& promise = h.promise();
        passAt_ = at;
        promise.wait = Routine::Running;
        h.resume();
        if (promise.WaitsAFrame()) [[likely]]
            continue;
        *at = {};
        frameWaitHoles_ = true;
        AfterResume(h);
    }
    passAt_ = nullptr;
    if (frameWaitHoles_ || !passWaits_.empty() || !filedWaits_.empty()) MergeFiledWaits();
}

void Scene::MergeFiledWaits() {
    // Next frame's order, with the emptied places left out: the waits begun during the pass, each
    // routine started inside another's step ahead of the one whose step started it; then the
    // waits begun earlier in this frame (by starts and updates), which were not due in this pass.
    mergedWaits_.clear();
    size_t k = 0;
    for (const PassWait& w : passWaits_) {
        for (; k < w.before; ++k)
            if (frameWaits_[k]) mergedWaits_.push_back(frameWaits_[k]);
        if (w.handle) mergedWaits_.push_back(w.handle);
    }
    for (; k < frameWaits_.size(); ++k)
        if (frameWaits_[k]) mergedWaits_.push_back(frameWaits_[k]);
    for (Routine::Handle h : filedWaits_)
        if (h) mergedWaits_.push_back(h);
    passWaits_.clear();
    filedWaits_.clear();
    frameWaits_.swap(mergedWaits_);
    frameWaitHoles_ = false;
}

void Scene::RunDue() {
    RunFrameWaits();

    // Work scheduled while this pass runs waits for the next frame, even when already due.
    const uint64_t limit = nextSeq_;
    const double now = time_.time + kDueMargin;
    while (!timeline_.empty() && timeline_.top().due <= now) {
        TimedEntry e = timeline_.top();
        timeline_.pop();
        if (e.seq >= limit) {
            later_.push_back(e);
            continue;
        }
        if (e.isRoutine) {
            ResumeRoutine(e.id);
            continue;
        }
        DelayedCall* found = FindCall(e.id);
        if (!found) continue;  // cancelled or its object went first
        // Taken out before it runs: the call may schedule others, and the table may move.
        const bool live = static_cast<bool>(found->owner);
        std::function<void()> fn = std::move(found->fn);
        std::function<void(Component&)> onSelf = std::move(found->onSelf);
        Component* self = found->self;
        FreeCall(*found);
        if (!live) continue;
        if (onSelf) onSelf(*self);
        else if (fn) fn();
    }
    for (auto& e : later_) timeline_.push(e);
    later_.clear();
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

} // namespace pt
