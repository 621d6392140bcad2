// The frame order, handles, removal, transforms and scene loads with kept objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

using Trace = std::vector<std::string>;

// A service that marks its phases in the trace.
class PhaseProbe : public Service {
public:
    explicit PhaseProbe(Scene& s) : Service(s) {}
    // The hooks below write through this pointer without a check, so it must be set before the
    // scene's first Step. The frame test sets it before handing the service over.
    Trace* trace = nullptr;
    void OnInputPhase() override { trace->push_back("input"); }
    void OnPhysicsPhase() override { trace->push_back("physics"); }
    void OnFrameEnd() override { trace->push_back("end"); }
    void OnRenderPhase() override { trace->push_back("render"); }
};

// Writes every hook it gets as id:hook, so one trace shows both which component ran and how the
// hooks of several components interleave. With id "a", an update adds "a:update".
class Recorder : public Component {
public:
    Trace* trace = nullptr;
    std::string id = "r";
    void OnCreate() override { Mark("create"); }
    void OnStart() override { Mark("start"); }
    void OnUpdate() override { Mark("update"); }
    void OnLateUpdate() override { Mark("late"); }
    void OnRemove() override { Mark("remove"); }
    void Mark(const std::string& what) {
        // A null trace drops the mark. The create hook needs this, since it runs before a test can
        // set the pointer, and the hundred props of a later test never get a trace at all.
        if (trace) trace->push_back(id + ":" + what);
    }
};

TEST(Frame, PhasesRunInTheDocumentedOrder) {
    Trace trace;  // outlives the scene, whose removal hooks still write to it
    Scene scene;
    auto probe = std::make_unique<PhaseProbe>(scene);
    probe->trace = &trace;
    scene.SetService(std::move(probe));

    Object* o = scene.CreateObject("o");
    auto* r = o->Add<Recorder>();
    r->trace = &trace;  // set after creation, so "create" is not in the trace
    // A delay of zero does not call the function from inside Invoke. It waits for the frame and
    // runs after the updates but before the late updates.
    r->Invoke(0.0f, [&] { trace.push_back("delayed"); });
    scene.Step(1.0f / 60);
    EXPECT_EQ(trace, (Trace{"input", "physics", "r:start", "r:update", "delayed", "r:late", "end", "render"}));

    trace.clear();
    scene.Remove(o);
    EXPECT_TRUE(trace.empty()) << "removal is carried out at the end of the frame";
    scene.Step(1.0f / 60);
    // The removed component gets neither an update nor a late update in this frame. Its remove
    // hook is the one mark it leaves, and it comes before the services hear of the frame's end.
    EXPECT_EQ(trace, (Trace{"input", "physics", "r:remove", "end", "render"}));
}

TEST(Frame, UpdatesGoInCreationOrderAndSkipHiddenOrDisabled) {
    Trace trace;  // outlives the scene, whose removal hooks still write to it
    Scene scene;
    Object* parent = scene.CreateObject("parent");
    Object* child = scene.CreateObject("child", parent);
    Object* other = scene.CreateObject("other");
    auto* a = child->Add<Recorder>();
    auto* b = other->Add<Recorder>();
    auto* c = other->Add<Recorder>();
    a->id = "a"; b->id = "b"; c->id = "c";
    for (auto* x : {a, b, c}) x->trace = &trace;
    scene.Step(0.01f);
    // The phases are not interleaved per component: all starts finish before the first update, and
    // all updates before the first late update. Within a phase the order is a, b, c, as they were
    // added.
    EXPECT_EQ(trace, (Trace{"a:start", "b:start", "c:start", "a:update", "b:update", "c:update", "a:late", "b:late", "c:late"}));

    trace.clear();
    parent->Hide();  // hides the child through the hierarchy
    // Switches off one of two components on the same object, so b must go on running while c stays
    // silent.
    c->SetEnabled(false);
    scene.Step(0.01f);
    EXPECT_EQ(trace, (Trace{"b:update", "b:late"}));
    // Hiding the parent changes what the child inherits but not the child's own flag, so the two
    // queries disagree here.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST(Frame, ComponentOnHiddenObjectStartsWhenFirstShown) {
    Trace trace;  // outlives the scene, whose removal hooks still write to it
    Scene scene;
    Object* o = scene.CreateObject("o");
    o->Hide();
    auto* r = o->Add<Recorder>();
    r->trace = &trace;
    // Two frames pass while the object is hidden, to show that the start is held back and not just
    // one frame late. Once shown, start, update and late update all fall in the same frame.
    scene.Step(0.01f);
    scene.Step(0.01f);
    EXPECT_TRUE(trace.empty());
    o->Show();
    scene.Step(0.01f);
    EXPECT_EQ(trace, (Trace{"r:start", "r:update", "r:late"}));
}

// ---- what the frame calls: components join and leave the phase lists as their state changes

// A recorder that can act on other components from inside its update.
class Actor : public Recorder {
public:
    // Runs after the update has been marked, so whatever it changes shows up in the trace behind
    // this actor's own "update". An empty function is skipped.
    std::function<void(Actor&)> onUpdate;
    void OnUpdate() override {
        Recorder::OnUpdate();
        if (onUpdate) onUpdate(*this);
    }
};

// A scene with its trace, for tests that compare one frame at a time.
struct Cast {
    Trace trace;  // outlives the scene, whose removal hooks still write to it
    Scene scene;
    // Without an object to sit on, the actor gets a new one named after its id. The trace is set
    // after Add, so "create" does not appear in it.
    Actor* Make(const std::string& id, Object* on = nullptr) {
        auto* a = (on ? on : scene.CreateObject(id))->Add<Actor>();
        a->id = id;
        a->trace = &trace;
        return a;
    }
    // Clears the trace first, so the result holds the marks of this one frame and none from
    // actions taken between frames. It is returned as a copy, which later frames do not alter.
    Trace Frame() {
        trace.clear();
        scene.Step(0.01f);
        return trace;
    }
};

TEST(FrameLists, HiddenDisabledAndReenabledComponentsRunExactlyWhileTheyAreOn) {
    Cast c;
    Actor* a = c.Make("a");
    Actor* b = c.Make("b");
    // Uses up the start hooks, so the cases below see nothing but updates and late updates.
    c.Frame();
    // The cases share the two actors and run in order, each from the state the one before it left.
    // "Its object shown", for example, needs b to have been enabled while hidden by the previous
    // case, so they cannot be reordered freely.
    struct Case {
        const char* what;
        std::function<void()> act;
        Trace expected;
    } cases[] = {
        {"hidden", [&] { b->object().Hide(); }, {"a:update", "a:late"}},
        {"still hidden", [] {}, {"a:update", "a:late"}},
        {"shown again, back in creation order", [&] { b->object().Show(); }, {"a:update", "b:update", "a:late", "b:late"}},
        {"disabled", [&] { a->SetEnabled(false); }, {"b:update", "b:late"}},
        {"re-enabled", [&] { a->SetEnabled(true); }, {"a:update", "b:update", "a:late", "b:late"}},
        {"disabled and enabled in one frame", [&] { a->SetEnabled(false); a->SetEnabled(true); }, {"a:update", "b:update", "a:late", "b:late"}},
        {"enabled on a hidden object", [&] { b->SetEnabled(false); b->object().Hide(); b->SetEnabled(true); }, {"a:update", "a:late"}},
        {"its object shown", [&] { b->object().Show(); }, {"a:update", "b:update", "a:late", "b:late"}},
    };
    for (const Case& k : cases) {
        k.act();
        EXPECT_EQ(c.Frame(), k.expected) << k.what;
    }
    // After all the switching each actor is listed exactly once. Turning a off and on within one
    // frame must not enter it twice.
    EXPECT_EQ(c.scene.Updating(), 2u);
}

TEST(FrameLists, AComponentRemovedInItsOwnUpdateFinishesThatUpdateAndNothingMore) {
    Cast c;
    Actor* a = c.Make("a");
    Actor* b = c.Make("b");
    c.Make("c");
    c.Frame();
    b->onUpdate = [&](Actor& self) { c.scene.Remove(&self.object()); };
    // Removing b in the middle of the phase must not make the walk skip c, which comes next. b
    // loses its late update, and its remove hook waits until the late updates are done.
    EXPECT_EQ(c.Frame(), (Trace{"a:update", "b:update", "c:update", "a:late", "c:late", "b:remove"}));
    EXPECT_EQ(c.Frame(), (Trace{"a:update", "c:update", "a:late", "c:late"}));
    // One that removes an earlier one and a later one: the later one is not reached.
    Actor* d = c.Make("d");
    // Each newcomer gets a frame to start in, so that d and e are already updating when the
    // removals happen.
    c.Frame();
    Actor* e = c.Make("e");
    c.Frame();
    d->onUpdate = [&](Actor&) {
        c.scene.Remove(&a->object());
        c.scene.Remove(&e->object());
    };
    // a had its update before d ran, so it loses just its late update. e comes after d and loses
    // both. Both still get their remove hooks at the end of the frame.
    EXPECT_EQ(c.Frame(), (Trace{"a:update", "c:update", "d:update", "c:late", "d:late", "a:remove", "e:remove"}));
}

TEST(FrameLists, ComponentsMadeOrShownDuringAPhaseRunWhenAPlainWalkInCreationOrderWouldReachThem) {
    Cast c;
    Actor* early = c.Make("early");
    Actor* maker = c.Make("maker");
    Actor* late = c.Make("late");
    c.Frame();
    early->SetEnabled(false);
    late->SetEnabled(false);
    c.Frame();
    // The maker turns on one made before it (reached next frame) and one after it (reached now),
    // and makes a new one, which starts next frame before its first update.
    maker->onUpdate = [&](Actor& self) {
        early->SetEnabled(true);
        late->SetEnabled(true);
        c.Make("fresh");
        self.onUpdate = nullptr;
    };
    // The walk has already passed early's place when it is enabled, so its update is missed, but
    // the late phase has not begun and includes it. The fresh actor gets no late update either,
    // because it has not started yet.
    EXPECT_EQ(c.Frame(), (Trace{"maker:update", "late:update", "early:late", "maker:late", "late:late"}));
    // The start comes ahead of every update, and then early and fresh take their places in
    // creation order, not in the order they were turned on.
    EXPECT_EQ(c.Frame(), (Trace{"fresh:start", "early:update", "maker:update", "late:update", "fresh:update", "early:late",
                                "maker:late", "late:late", "fresh:late"}));
}

// Creates another component from its own start hook, that is, while the scene is still working
// through the starts. It marks itself first, so its own start precedes the new one's in the trace.
class StartMaker : public Recorder {
public:
    void OnStart() override {
        Recorder::OnStart();
        auto* made = scene().CreateObject("made")->Add<Recorder>();
        made->id = "made";
        made->trace = trace;
    }
};

TEST(FrameLists, AComponentMadeByAStartHookStartsInTheSamePass) {
    Trace trace;
    Scene scene;
    auto* m = scene.CreateObject("m")->Add<StartMaker>();
    m->id = "m";
    m->trace = &trace;
    scene.Step(0.01f);
    // The start pass must also pick up what is added while it runs. If it stopped at the
    // components present when it began, "made:start" would come a frame later.
    EXPECT_EQ(trace, (Trace{"m:start", "made:start", "m:update", "made:update", "m:late", "made:late"}));
}

// Overrides no hook at all, so a frame has nothing to gain from calling it.
class Quiet : public Component {};

TEST(FrameLists, HiddenOrQuietComponentsAreNotVisitedByTheFrame) {
    Scene scene;
    Object* level = scene.CreateObject("level");
    for (int i = 0; i < 100; ++i) scene.CreateObject("prop", level)->Add<Recorder>();
    level->Hide();
    scene.Step(0.01f);
    EXPECT_EQ(scene.StartsWaiting(), 0u) << "hidden, never-started components wait outside the frame";
    EXPECT_EQ(scene.Updating(), 0u);
    // Showing the parent queues the starts of all its children at once, before any frame runs, as
    // the next check shows.
    level->Show();
    EXPECT_EQ(scene.StartsWaiting(), 100u);
    scene.Step(0.01f);
    EXPECT_EQ(scene.StartsWaiting(), 0u);
    EXPECT_EQ(scene.Updating(), 100u);

    // A component with no update of its own is called once, then left out.
    for (int i = 0; i < 10; ++i) scene.CreateObject("quiet")->Add<Quiet>();
    // The first frame starts the quiet components and calls them once. After that they drop out,
    // so the counts return to the hundred recorders.
    scene.Step(0.01f);
    scene.Step(0.01f);
    EXPECT_EQ(scene.Updating(), 100u);
    EXPECT_EQ(scene.LateUpdating(), 100u);
    level->Hide();
    // Hiding takes effect on the list immediately, without waiting for a Step.
    EXPECT_EQ(scene.Updating(), 0u);
}

// Empty types that differ only in their inheritance, so a lookup by Base has to find components
// that were added as DerivedA or DerivedB.
class Base : public Component {};
class DerivedA : public Base {};
class DerivedB : public Base {};

TEST(FrameLists, TypedLookupsFollowCreationOrderAcrossDerivedTypesAndSkipRemovedObjects) {
    Scene scene;
    // Asking for a type that has no components yet must not spoil later lookups of it, which the
    // same types check below.
    EXPECT_EQ(scene.FindFirst<Base>(), nullptr);
    EXPECT_EQ(scene.FindFirst<DerivedB>(), nullptr) << "asked before any exists";
    Object* hidden = scene.CreateObject("hidden");
    hidden->Hide();
    auto* b1 = hidden->Add<DerivedB>();
    auto* a1 = scene.CreateObject("a1")->Add<DerivedA>();
    auto* b2 = scene.CreateObject("b2")->Add<DerivedB>();
    scene.CreateObject("other")->Add<Recorder>();
    EXPECT_EQ(scene.FindFirst<Base>(), b1) << "shown or not";
    EXPECT_EQ(scene.FindFirst<DerivedA>(), a1);
    EXPECT_EQ(scene.FindFirst<DerivedB>(), b1);
    EXPECT_EQ(scene.FindAll<Base>(), (std::vector<Base*>{b1, a1, b2}));
    scene.Remove(hidden);
    // No Step has run since Remove, so the lookup itself has to pass over b1 although its remove
    // hook is still to come.
    EXPECT_EQ(scene.FindFirst<Base>(), a1) << "an object marked for removal is gone at once";
    scene.Step(0.01f);
    EXPECT_EQ(scene.FindAll<DerivedB>(), (std::vector<DerivedB*>{b2}));
    scene.Remove(&a1->object());
    scene.Remove(&b2->object());
    scene.Step(0.01f);
    EXPECT_EQ(scene.FindFirst<Base>(), nullptr);
    auto* a2 = scene.CreateObject("a2")->Add<DerivedA>();
    EXPECT_EQ(scene.FindFirst<Base>(), a2) << "a type's list that emptied and filled again";
}

TEST(Handles, TurnEmptyOnRemovalAndStayEmptyWhenTheSlotIsReused) {
    Scene scene;
    Object* o = scene.CreateObject("o");
    auto* r = o->Add<Recorder>();
    ObjectHandle h = o;
    Ref<Recorder> ref = r;
    // A child is included because nobody removes it directly: its handle has to turn empty through
    // the parent.
    Object* kid = scene.CreateObject("kid", o);
    ObjectHandle kidHandle = kid;
    EXPECT_TRUE(h && ref && kidHandle);
    scene.Remove(o);
    EXPECT_FALSE(h) << "a removed object tests empty at once";
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidHandle) << "children go with their parent";
    scene.Step(0.01f);
    Object* fresh = scene.CreateObject("fresh");  // may reuse the freed slot
    EXPECT_FALSE(h);
    EXPECT_FALSE(kidHandle);
    EXPECT_TRUE(ObjectHandle(fresh));
    // Both o and its child have left the count after the Step, so the new object is the only one.
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(Transforms, FollowTheAxisConventions) {
    Scene scene;
    Object* o = scene.CreateObject("o");
    auto near = [](Vec3 a, Vec3 b) { return Distance(a, b) < 1e-4f; };
    o->transform.SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(o->transform.forward(), {1, 0, 0})) << "positive yaw turns +Z toward +X";
    o->transform.SetEulerAngles({30, 0, 0});
    EXPECT_LT(o->transform.forward().y, 0) << "positive pitch tips forward down";
    // The angles must survive the trip through a quaternion with their signs: the yaw comes back
    // as -75, not as 285.
    Vec3 e = Quat::Euler(20, -75, 10).EulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3);
    EXPECT_NEAR(e.y, -75, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);

    Object* parent = scene.CreateObject("p");
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.localScale = {2, 2, 2};
    Object* child = scene.CreateObject("c", parent);
    child->transform.localPosition = {0, 0, 1};
    // The local offset (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by the parent's yaw of 90 to
    // (2, 0, 0), and moved by (10, 0, 0) to (12, 0, 0).
    EXPECT_TRUE(near(child->transform.position(), {12, 0, 0}));
    child->transform.SetPosition({10, 5, 0});
    // The way back undoes the parent's steps in reverse: (10, 5, 0) less (10, 0, 0) is (0, 5, 0),
    // the yaw leaves Y alone, and dividing by the scale of 2 gives 2.5.
    EXPECT_TRUE(near(child->transform.localPosition, {0, 2.5f, 0}));

    Object* orbit = scene.CreateObject("orbit");
    orbit->transform.SetPosition({0, 0, 5});
    // Orbiting turns the object as well as moving it, so the position goes from +Z to +X and
    // forward follows by the same 90 degrees.
    orbit->transform.RotateAround({0, 0, 0}, Vec3::Up(), 90);
    EXPECT_TRUE(near(orbit->transform.position(), {5, 0, 0}));
    EXPECT_TRUE(near(orbit->transform.forward(), {1, 0, 0}));

    Object* looker = scene.CreateObject("looker");
    looker->transform.LookAt({0, 10, 10});
    EXPECT_TRUE(near(looker->transform.forward(), Vec3{0, 1, 1}.Normalized()));
}

// ---- scene loads, with the content reader

class Keeper : public Component {
public:
    int counter = 0;
    // Ties the name "counter" in scene content to the member, which is how the 3 in scene A
    // reaches it.
    static void Describe(TypeBuilder<Keeper>& t) { t.Field("counter", &Keeper::counter); }
    // Asks to be kept from the create hook, so an object read from a scene file is kept without
    // the test touching it.
    void OnCreate() override { object().KeepAcrossLoads(); }
};

TEST(SceneLoad, ReplacesEverythingButKeptObjectsAtTheEndOfTheFrame) {
    // Must come before the load, since the scene text refers to the component by this registered
    // name and not by its C++ name.
    Register<Keeper>(ComponentRegistry::Default(), "TestKeeper");
    test::ContentFolder content;
    content.Write("scenes/A.json", R"({"objects": [{"name": "Keep", "components": [{"type": "TestKeeper", "counter": 3}]},
                                                  {"name": "Plain", "children": [{"name": "Kid"}]}]})");
    content.Write("scenes/B.json", R"({"objects": [{"name": "Fresh"}]})");
    test::World world(content.path());
    world.Load("A");
    EXPECT_EQ(world->previousName(), "") << "the world's first scene";
    ObjectHandle plain = world->Find("Plain");
    ObjectHandle kept = world->Find("Keep");
    ASSERT_TRUE(plain && kept);

    bool ranAfterLoadRequest = false;
    // Queued before the load request, to show that the frame in which a load is pending still runs
    // its delayed calls.
    kept->Get<Keeper>()->Invoke(0.0f, [&] { ranAfterLoadRequest = true; });
    world->Load("B");
    EXPECT_TRUE(plain) << "the load waits for the end of the frame";
    world.Frames(1);
    EXPECT_FALSE(plain);
    EXPECT_TRUE(kept);
    // Scene B says nothing about this object, so the 3 can only have come through from scene A.
    EXPECT_EQ(kept->Get<Keeper>()->counter, 3);
    EXPECT_TRUE(world->Find("Fresh"));
    EXPECT_EQ(world->name(), "B");
    EXPECT_EQ(world->previousName(), "A");
    EXPECT_TRUE(ranAfterLoadRequest);
}

TEST(SceneLoad, ABrokenSceneIsRefusedAndTheWorldStaysAsItWas) {
    test::ContentFolder content;
    content.Write("scenes/A.json", R"({"objects": [{"name": "Here"}]})");
    content.Write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    test::World world(content.path());
    world.ExpectErrors();
    world.Load("A");
    world->Load("Bad");
    world.Frames(1);
    // The old object survives, so an unknown component type has to be noticed before the running
    // scene is taken down.
    EXPECT_TRUE(world->Find("Here"));
    EXPECT_EQ(world->name(), "A");
    EXPECT_EQ(world->previousName(), "") << "a refused scene was never there";
    EXPECT_TRUE(world.log().HasFragment("unknown component type 'NoSuchThing'"));
}

} // namespace
} // namespace pt
