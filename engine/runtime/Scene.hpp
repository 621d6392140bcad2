#pragma once
// A scene is one independent world: its objects, its clock, its scheduled work and its engine
// services (reached as scene().input(), physics(), audio(), store(), log() ...). A test process can
// run many at once. Loading a scene by name replaces every object except those kept across loads.
//
// One frame, in this order:
//   1. read input
//   2. step physics; deliver zone entries and exits and contact starts
//   3. start components that have not started
//   4. per-frame updates of active, enabled components, in creation order
//   5. resume routines and run delayed calls that are due (earliest first; equal times in the
//      order scheduled)
//   6. late updates
//   7. carry out removals, then a requested scene load
//   8. render
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Routine.hpp"
#include "engine/runtime/RunList.hpp"

namespace pt {

class IntStore;
class Input;
class Audio;
class Physics;
class Navigation;
class Renderer;
class Device;
class Ui;
class Content;

// Game time of one frame.
struct Time {
    double time = 0;           // seconds of game time since the world began
    double unscaledTime = 0;
    float deltaTime = 0;       // frame time times the time scale
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
};

// An engine service attached to a scene. Services are made on first use and called at their
// places in the frame.
class Service {
public:
    explicit Service(Scene& scene) : scene_(&scene) {}
    virtual ~Service() = default;
    Scene& scene() const { return *scene_; }
    virtual void OnInputPhase() {}
    virtual void OnPhysicsPhase() {}
    // After removals and a scene load.
    virtual void OnFrameEnd() {}
    virtual void OnRenderPhase() {}
    // A line of figures for the debug overlay (F3) written into line; false for none.
    virtual bool OverlayLine(char* line, size_t size) const { (void)line; (void)size; return false; }

private:
    Scene* scene_;
};

// How a scene is built: the engine's content reader implements this.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    virtual void Build(Scene& scene) = 0;
};
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Reads and checks the named scene without touching the world; nullptr and a message on error.
    virtual std::unique_ptr<PreparedScene> Prepare(std::string_view name, std::string& error) = 0;
    // Makes an instance of a template under parent (the scene root when null).
    virtual Object* Instantiate(Scene& scene, std::string_view templateName, Object* parent, std::string& error) = 0;
};

struct SceneOptions {
    bool headless = true;                // no window, no audio device, scripted input
    std::filesystem::path contentFolder; // where assets are read; empty: a world without content
    std::filesystem::path cacheFolder;   // where assets read once are kept for the next start; empty: none
    bool echoLog = false;
    bool developerTools = false;         // --developer: the developer's tools are shown
};

class Scene {
public:
    explicit Scene(SceneOptions options = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const SceneOptions& options() const { return options_; }

    // ---- objects
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Marks the object and its children for removal at the end of this frame; from now on they
    // get no calls and their handles are empty.
    void Remove(Object* object);
    // Removes the object after seconds of game time (dropped if it is removed earlier).
    void Remove(Object* object, float seconds);
    // Copies a template at a position and rotation (world); nullptr and a log line on error.
    Object* Spawn(std::string_view templateName, Vec3 position, Quat rotation, Object* parent = nullptr);
    std::vector<Object*> Roots() const;
    size_t ObjectCount() const { return liveObjects_; }
    // An object by its path of names from the root ("Canvas/InfoBox"); for tools and tests.
    Object* Find(std::string_view path) const;
    // The first component of type T (or derived from it) in creation order, on any live object
    // (shown or not). Answered from the lists of components by type, not a walk of the scene.
    template <class T>
    T* FindFirst() const;
    template <class T>
    std::vector<T*> FindAll() const;
    // Components the frame will start, update and late-update (for tests and the overlay).
    size_t StartsWaiting() const { return starts_.size(); }
    size_t Updating() const { return updates_.size(); }
    size_t LateUpdating() const { return lates_.size(); }

    // ---- scenes
    void SetSource(std::unique_ptr<SceneSource> source);
    SceneSource* source() const { return source_.get(); }
    // Requests a scene; the load takes effect at the end of the frame.
    void Load(std::string name);
    // Loads now (start-up and tests): false, with the error on the log and in error, when the
    // scene cannot be read; the world is then left as it was.
    bool LoadNow(std::string_view name, std::string* error = nullptr);
    const std::string& name() const { return name_; }
    const std::string& pendingLoad() const { return pendingLoad_; }

    // ---- frame
    // Runs one frame of `frameSeconds` real seconds.
    void Step(float frameSeconds);
    // Steps frames of dt until `seconds` of real time have passed.
    void Run(double seconds, float dt = 1.0f / 60.0f);
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void SetTimeScale(float scale);
    // Set by a quit request (the menu's exit button); the loop ends after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- scheduling (components use their own Start and Invoke)
    DelayedCallId Schedule(Object& owner, double seconds, std::function<void()> fn);
    // A call of one of owner's own functions (Component::Invoke of a member function): the
    // component is kept beside the call, so a call that fits in place needs no memory.
    DelayedCallId Schedule(Component& owner, double seconds, std::function<void(Component&)> fn);
    void Cancel(DelayedCallId id);
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(Component& owner);
    size_t PendingDelayedCalls() const { return pendingCalls_; }
    size_t RunningRoutines() const { return runningRoutines_; }
    // Where this world's routine frames live.
    RoutineFrames& routineFrames() { return routineFrames_; }
    const RoutineFrames& routineFrames() const { return routineFrames_; }

    // ---- services
    Log& log() { return log_; }
    // The persistent store, handed in by whoever builds the world (the executable, a test fixture);
    // a world built without one keeps its values in memory. Its frame ends with the scene's, and the player is told on screen when progress is not
    // being saved.
    IntStore& store();
    void SetStore(std::shared_ptr<IntStore> store);
    Input& input();
    Audio& audio();
    Physics& physics();
    Navigation& nav();
    Renderer& renderer();
    Device& device();
    Ui& ui();
    const ComponentRegistry& registry() const { return *registry_; }
    void SetRegistry(const ComponentRegistry& r) { registry_ = &r; }

    const std::vector<std::unique_ptr<Service>>& services() const { return services_; }
    template <class S>
    S& GetService();
    template <class S>
    S* FindService() const;
    template <class S>
    void SetService(std::unique_ptr<S> s);

    // Internal: handle lookups.
    Object* Resolve(uint32_t index, uint32_t generation) const;

private:
    friend class Object;
    friend class Component;

    struct Slot {
        std::unique_ptr<Object> object;
        uint32_t generation = 1;
    };
    struct TimedEntry {
        double due;
        uint64_t seq;
        bool isRoutine;
        uint64_t id;
        bool operator>(const TimedEntry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    // A delayed call's id is its slot and the slot's generation, as a routine's is: filing and
    // finding one is an index, and a slot emptied keeps its room for the next.
    struct DelayedCall {
        ObjectHandle owner;  // empty: a free slot
        std::function<void()> fn;
        Component* self = nullptr;  // with onSelf: the component whose function it calls
        std::function<void(Component&)> onSelf;
        uint32_t generation = 1;
    };
    DelayedCallId FileCall(Object& owner, double seconds);
    DelayedCall* FindCall(DelayedCallId id);
    void FreeCall(DelayedCall& c);
    // A routine's id is its slot and the slot's generation, so finding it is an index, not a
    // lookup, and an id kept after the routine ended finds nothing. What a resume needs is in
    // the routine's promise; this is for stopping it by id or by owner.
    struct RoutineState {
        Routine::Handle handle;
        Component* owner = nullptr;
        ObjectHandle ownerObject;
        uint32_t generation = 1;
    };
    RoutineState* FindRoutine(RoutineId id);
    void FreeRoutine(RoutineState& r);
    void Stop(RoutineState& r);

    // Every component of one exact type, in creation order; lookups by a base type take the
    // lists whose type derives from it.
    struct TypeList {
        RunList list{&Component::typeSlot_};
    };
    struct TypeQuery {
        size_t seen = 0;                     // type lists looked at so far
        std::vector<TypeList*> matching;
        std::vector<TypeList*> unknown;      // empty when looked at: asked again once filled
    };
    template <class T>
    const std::vector<TypeList*>& ListsOf() const;

    void RegisterComponent(Component* c);
    // Puts the component in the phase lists its state calls for, and takes it out of the others.
    void Track(Component* c);
    void Untrack(Component* c);
    void RunStarts();
    void RunUpdates(bool late);
    void RunDue();
    void ResumeRoutine(uint64_t id);
    void Resume(Routine::Handle h);
    void AfterResume(Routine::Handle h);
    void FileFrameWait(Routine::Handle h);
    void RunFrameWaits();
    void MergeFiledWaits();
    void StopRoutinesOn(Object* o);
    void CarryOutRemovals();
    void DestroyObject(Object* o);
    void DropScheduledWorkOf(Object* o);
    void DoLoad(const std::string& name);
    bool BuildFrom(PreparedScene& prepared, std::string_view name);
    void RemoveAllButKept();
    void AddService(std::type_index t, std::unique_ptr<Service> s);
    Service* FindServiceRaw(std::type_index t) const;

    // First, so it goes last: every frame of the world is gone before the pool that holds them.
    RoutineFrames routineFrames_;
    SceneOptions options_;
    Log log_;
    const ComponentRegistry* registry_;
    std::unique_ptr<SceneSource> source_;
    std::string name_;
    std::string pendingLoad_;
    bool quitRequested_ = false;
    Time time_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t liveObjects_ = 0;
    std::vector<Object*> removals_, removalBatch_;
    uint64_t nextOrder_ = 1;
    // What the frame calls: enabled components on shown objects (waiting for their start, or
    // started and with an update or late update of their own).
    RunList starts_{&Component::startSlot_};
    RunList updates_{&Component::updateSlot_};
    RunList lates_{&Component::lateSlot_};
    std::unordered_map<std::type_index, std::unique_ptr<TypeList>> typeListByType_;
    std::vector<TypeList*> typeLists_;
    mutable std::unordered_map<std::type_index, TypeQuery> typeQueries_;
    bool typeListsHaveHoles_ = false;

    std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>> timeline_;
    // Routines waiting a frame, in the order they began the wait (a stopped one leaves an empty
    // handle). frameWaits_ holds the waits due in the next pass; the pass walks it and leaves in
    // place each routine that waits a frame again, so a routine that steps every frame is never
    // moved or written back. Waits begun any other way (a routine's first step, one resumed by
    // time, one started inside another's step) are filed aside and join in order after the pass:
    // those begun while it runs ahead of the routine whose step began them (`before`, its place
    // in frameWaits_), the others in filedWaits_, joining at the next frame's start when filed
    // after it.
    struct PassWait {
        Routine::Handle handle;
        size_t before;
    };
    std::vector<Routine::Handle> frameWaits_, filedWaits_, mergedWaits_;
    std::vector<PassWait> passWaits_;
    Routine::Handle* passAt_ = nullptr;  // while the pass runs: the place of the routine it resumed
    bool frameWaitHoles_ = false;        // frameWaits_ has empty places to close up
    std::vector<TimedEntry> later_;
    uint64_t nextSeq_ = 1;
    std::vector<DelayedCall> calls_{1};  // slot 0 unused, so id 0 is never a call
    std::vector<uint32_t> freeCalls_;
    size_t pendingCalls_ = 0;
    std::vector<RoutineState> routines_{1};  // slot 0 unused, so id 0 is never a routine
    std::vector<uint32_t> freeRoutines_;
    size_t runningRoutines_ = 0;

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> serviceByType_;
    std::shared_ptr<IntStore> store_;  // shared: the runtime never needs the store's definition
    // The frame's end for the store (set when the store is handed in), and the line on screen
    // when progress stops being saved.
    std::function<void()> endStoreFrame_;
    bool storeNoticeShown_ = false;
};

template <class T>
const std::vector<Scene::TypeList*>& Scene::ListsOf() const {
    TypeQuery& q = typeQueries_[typeid(T)];
    for (; q.seen < typeLists_.size(); ++q.seen) q.unknown.push_back(typeLists_[q.seen]);
    // A list is judged by one of its components; an empty one is judged once it has some.
    for (size_t i = 0; i < q.unknown.size();) {
        Component* sample = nullptr;
        q.unknown[i]->list.Each([&](Component* c) { return !(sample = c); });
        if (!sample) {
            ++i;
            continue;
        }
        if (dynamic_cast<T*>(sample)) q.matching.push_back(q.unknown[i]);
        q.unknown.erase(q.unknown.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return q.matching;
}

template <class T>
T* Scene::FindFirst() const {
    Component* best = nullptr;
    for (TypeList* t : ListsOf<T>())
        t->list.Each([&](Component* c) {
            if (c->object().removed()) return true;
            if (!best || c->creationOrder() < best->creationOrder()) best = c;
            return false;
        });
    return dynamic_cast<T*>(best);
}

template <class T>
std::vector<T*> Scene::FindAll() const {
    std::vector<Component*> found;
    for (TypeList* t : ListsOf<T>())
        t->list.Each([&](Component* c) {
            if (!c->object().removed()) found.push_back(c);
            return true;
        });
    std::sort(found.begin(), found.end(), [](Component* a, Component* b) { return a->creationOrder() < b->creationOrder(); });
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <class S>
S& Scene::GetService() {
    if (Service* s = FindServiceRaw(typeid(S))) return static_cast<S&>(*s);
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    AddService(typeid(S), std::move(made));
    return ref;
}

template <class S>
S* Scene::FindService() const {
    return static_cast<S*>(FindServiceRaw(typeid(S)));
}

template <class S>
void Scene::SetService(std::unique_ptr<S> s) {
    AddService(typeid(S), std::move(s));
}

} // namespace pt
