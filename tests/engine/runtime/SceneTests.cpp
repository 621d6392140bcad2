// The frame order, handles, removal, transforms and scene loads with kept objects.
#include <gtest/gtest.h>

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
    Trace* trace = nullptr;
    void OnInputPhase() override { trace->push_back("input"); }
    void OnPhysicsPhase() override { trace->push_back("physics"); }
    void OnFrameEnd() override { trace->push_back("end"); }
    void OnRenderPhase() override { trace->push_back("render"); }
};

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
    r->Invoke(0.0f, [&] { trace.push_back("delayed"); });
    scene.Step(1.0f / 60);
    EXPECT_EQ(trace, (Trace{"input", "physics", "r:start", "r:update", "delayed", "r:late", "end", "render"}));

    trace.clear();
    scene.Remove(o);
    EXPECT_TRUE(trace.empty()) << "removal is carried out at the end of the frame";
    scene.Step(1.0f / 60);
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
    EXPECT_EQ(trace, (Trace{"a:start", "b:start", "c:start", "a:update", "b:update", "c:update", "a:late", "b:late", "c:late"}));

    trace.clear();
    parent->Hide();  // hides the child through the hierarchy
    c->SetEnabled(false);
    scene.Step(0.01f);
    EXPECT_EQ(trace, (Trace{"b:update", "b:late"}));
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
    scene.Step(0.01f);
    scene.Step(0.01f);
    EXPECT_TRUE(trace.empty());
    o->Show();
    scene.Step(0.01f);
    EXPECT_EQ(trace, (Trace{"r:start", "r:update", "r:late"}));
}

TEST(Handles, TurnEmptyOnRemovalAndStayEmptyWhenTheSlotIsReused) {
    Scene scene;
    Object* o = scene.CreateObject("o");
    auto* r = o->Add<Recorder>();
    ObjectHandle h = o;
    Ref<Recorder> ref = r;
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
    EXPECT_TRUE(near(child->transform.position(), {12, 0, 0}));
    child->transform.SetPosition({10, 5, 0});
    EXPECT_TRUE(near(child->transform.localPosition, {0, 2.5f, 0}));

    Object* orbit = scene.CreateObject("orbit");
    orbit->transform.SetPosition({0, 0, 5});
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
    static void Describe(TypeBuilder<Keeper>& t) { t.Field("counter", &Keeper::counter); }
    void OnCreate() override { object().KeepAcrossLoads(); }
};

TEST(SceneLoad, ReplacesEverythingButKeptObjectsAtTheEndOfTheFrame) {
    Register<Keeper>(ComponentRegistry::Default(), "TestKeeper");
    test::ContentFolder content;
    content.Write("scenes/A.json", R"({"objects": [{"name": "Keep", "components": [{"type": "TestKeeper", "counter": 3}]},
                                                  {"name": "Plain", "children": [{"name": "Kid"}]}]})");
    content.Write("scenes/B.json", R"({"objects": [{"name": "Fresh"}]})");
    test::World world(content.path());
    world.Load("A");
    ObjectHandle plain = world->Find("Plain");
    ObjectHandle kept = world->Find("Keep");
    ASSERT_TRUE(plain && kept);

    bool ranAfterLoadRequest = false;
    kept->Get<Keeper>()->Invoke(0.0f, [&] { ranAfterLoadRequest = true; });
    world->Load("B");
    EXPECT_TRUE(plain) << "the load waits for the end of the frame";
    world.Frames(1);
    EXPECT_FALSE(plain);
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept->Get<Keeper>()->counter, 3);
    EXPECT_TRUE(world->Find("Fresh"));
    EXPECT_EQ(world->name(), "B");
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
    EXPECT_TRUE(world->Find("Here"));
    EXPECT_EQ(world->name(), "A");
    EXPECT_TRUE(world.log().HasFragment("unknown component type 'NoSuchThing'"));
}

} // namespace
} // namespace pt
