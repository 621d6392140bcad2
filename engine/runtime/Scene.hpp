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
    bool echoLog = false;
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
    // The first component of type T in creation order, on any live object (shown or not).
    template <class T>
    T* FindFirst() const;
    template <class T>
    std::vector<T*> FindAll() const;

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
    void Cancel(DelayedCallId id);
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(Component& owner);
    size_t PendingDelayedCalls() const { return calls_.size(); }
    size_t RunningRoutines() const { return routines_.size(); }

    // ---- services
    Log& log() { return log_; }
    // The persistent store, handed in by whoever builds the world (the executable, a test fixture).
    IntStore& store();
    void SetStore(std::shared_ptr<IntStore> store) { store_ = std::move(store); }
    Input& input();
    Audio& audio();
    Physics& physics();
    Navigation& nav();
    Renderer& renderer();
    Device& device();
    Ui& ui();
    const ComponentRegistry& registry() const { return *registry_; }
    void SetRegistry(const ComponentRegistry& r) { registry_ = &r; }

    template <class S>
    S& GetService();
    template <class S>
    S* FindService() const;
    template <class S>
    void SetService(std::unique_ptr<S> s);

    // Used by the routine awaiters.
    void ScheduleResume(RoutineId id, double seconds);
    void ScheduleNextFrame(RoutineId id);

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
    struct DelayedCall {
        ObjectHandle owner;
        std::function<void()> fn;
    };
    struct RoutineState {
        Routine::Handle handle;
        Component* owner;
        ObjectHandle ownerObject;
        bool running = false;
        bool stopped = false;
    };

    void RegisterComponent(Component* c);
    void RunStarts();
    void RunUpdates(bool late);
    void RunDue();
    void ResumeRoutine(uint64_t id);
    void CarryOutRemovals();
    void DestroyObject(Object* o);
    void DropScheduledWorkOf(Object* o);
    void DoLoad(const std::string& name);
    bool BuildFrom(PreparedScene& prepared, std::string_view name);
    void RemoveAllButKept();
    void AddService(std::type_index t, std::unique_ptr<Service> s);
    Service* FindServiceRaw(std::type_index t) const;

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
    std::vector<Object*> removals_;
    std::vector<Component*> components_;   // creation order; null where removed
    std::vector<Component*> unstarted_;
    bool componentsDirty_ = false;

    std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>> timeline_;
    std::vector<std::pair<RoutineId, uint64_t>> nextFrame_;  // with the frame that asked
    uint64_t nextSeq_ = 1;
    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, DelayedCall> calls_;
    std::unordered_map<uint64_t, RoutineState> routines_;

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> serviceByType_;
    std::shared_ptr<IntStore> store_;  // shared: the runtime never needs the store's definition
};

template <class T>
T* Scene::FindFirst() const {
    for (Component* c : components_)
        if (c && !c->object().removed())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindAll() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c && !c->object().removed())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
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
