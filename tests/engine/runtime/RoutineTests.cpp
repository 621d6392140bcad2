// Timed routines and delayed calls. Built three times: in the main test program and alone at -O0
// and -O2, because coroutine code is where compilers have had faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Scene.hpp"

namespace pt {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Flips a flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class Walker : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    bool* frameDestroyed = nullptr;

    Routine Steps() {
        FrameGuard guard{frameDestroyed};
        Mark("a");
        co_await Seconds(1);
        Mark("b");
        co_await NextFrame();
        Mark("c");
        co_await Seconds(2.5);
        Mark("d");
    }
    Routine Beeps(float every, int times) {
        for (int i = 0; i < times; ++i) {
            Mark("beep");
            co_await Seconds(every);
        }
    }
    void Mark(const std::string& what) {
        trace->push_back(what + "@" + std::to_string(scene().time().frameCount));
    }
    void Ding() { Mark(object().name + " ding"); }
};

class Bell : public Component {
public:
    void Ring() {}
};

struct RoutineWorld : ::testing::Test {
    Scene scene;
    std::vector<std::string> trace;
    bool destroyed = false;
    Walker* MakeWalker(const std::string& name = "walker") {
        Object* o = scene.CreateObject(name);
        auto* w = o->Add<Walker>();
        w->trace = &trace;
        w->frameDestroyed = &destroyed;
        return w;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
};

TEST_F(RoutineWorld, WaitsCountGameTimeFrameByFrame) {
    Walker* w = MakeWalker();
    w->Start(w->Steps());  // runs to its first wait at once, in frame 0
    Frames(200);
    // 1 s at 60 frames per second is frame 60; one frame more; then 2.5 s is 150 frames.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "a@0");
    EXPECT_EQ(trace[1], "b@60");
    EXPECT_EQ(trace[2], "c@61");
    Frames(20);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[3], "d@211");
    EXPECT_TRUE(destroyed) << "a finished routine's frame is freed";
    EXPECT_EQ(scene.RunningRoutines(), 0u);
}

// Starts a routine from its start hook that waits one frame, as a level's opening routine does.
class FrameWaiter : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    void OnStart() override { Start(Wait()); }
    Routine Wait() {
        trace->push_back("start@" + std::to_string(scene().time().frameCount));
        co_await NextFrame();
        trace->push_back("next@" + std::to_string(scene().time().frameCount));
    }
};

TEST_F(RoutineWorld, AFrameWaitBegunInAStartHookEndsInTheNextFrame) {
    auto* f = scene.CreateObject("waiter")->Add<FrameWaiter>();
    f->trace = &trace;
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"start@1", "next@2"}));
}

TEST_F(RoutineWorld, StandStillAtTimeScaleZero) {
    Walker* w = MakeWalker();
    w->Start(w->Steps());
    Frames(30);
    scene.SetTimeScale(0);
    Frames(600);  // ten real seconds with game time stopped
    EXPECT_EQ(trace.size(), 1u);
    scene.SetTimeScale(1);
    Frames(30);
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[1], "b@660");
}

TEST_F(RoutineWorld, EndsWhenOwnerIsRemoved) {
    Walker* w = MakeWalker();
    w->Start(w->Steps());
    Frames(10);
    scene.Remove(&w->object());
    Frames(1);
    EXPECT_TRUE(destroyed);
    Frames(300);
    EXPECT_EQ(trace, std::vector<std::string>{"a@0"});
    EXPECT_EQ(scene.RunningRoutines(), 0u);
}

TEST_F(RoutineWorld, RemovingOneOwnerLeavesOthersRunning) {
    Walker* a = MakeWalker("a");
    Walker* b = MakeWalker("b");
    a->Start(a->Beeps(1, 5));
    b->Start(b->Beeps(1, 5));
    Frames(90);
    scene.Remove(&a->object());
    Frames(300);
    int beeps = 0;
    for (auto& t : trace) beeps += t.rfind("beep", 0) == 0;
    EXPECT_EQ(beeps, 2 + 5);  // a beeped at 0 s and 1 s; b all five times
}

TEST_F(RoutineWorld, BeepsAtOnceThenEvery) {
    Walker* w = MakeWalker();
    w->Start(w->Beeps(1, 3));
    Frames(400);
    EXPECT_EQ(trace, (std::vector<std::string>{"beep@0", "beep@60", "beep@120"}));
    EXPECT_EQ(scene.RunningRoutines(), 0u);
}

TEST_F(RoutineWorld, StoppedRoutineNeverResumes) {
    Walker* w = MakeWalker();
    RoutineId id = w->Start(w->Steps());
    Frames(5);
    w->StopRoutine(id);
    EXPECT_TRUE(destroyed);
    Frames(300);
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(RoutineWorld, AnEndedRoutinesIdNeverStopsTheOneThatTakesItsPlace) {
    Walker* w = MakeWalker();
    RoutineId first = w->Start(w->Beeps(1, 1));  // ends at its first wait's end
    Frames(61);
    EXPECT_EQ(scene.RunningRoutines(), 0u);
    RoutineId second = w->Start(w->Beeps(1, 3));
    EXPECT_NE(first, second);
    w->StopRoutine(first);  // stale: must not touch the running one
    Frames(200);
    EXPECT_EQ(trace, (std::vector<std::string>{"beep@0", "beep@61", "beep@121", "beep@181"}));
}

// ---- the frame-wait pass: what routines do to one another while it runs

// Steps once a frame, writing its name and the frame; at frame `actAt` it runs `act`.
class Stepper : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    bool* destroyed = nullptr;  // kept by the test: the component may be gone
    uint64_t actAt = 0;
    std::function<void(Stepper&)> act;

    Routine Loop() {
        bool unwatched = false;
        FrameGuard guard{destroyed ? destroyed : &unwatched};
        for (;;) {
            trace->push_back(object().name + std::to_string(scene().time().frameCount));
            if (act && scene().time().frameCount == actAt) act(*this);
            co_await NextFrame();
        }
    }
};

struct PassCase {
    const char* what;
    bool firstActs;  // a acts (b has not run yet in that pass), or b acts (a already has)
    std::function<void(Stepper& self, Stepper& other)> act;
    std::vector<std::string> trace;
    bool aEnds, bEnds;
};

TEST_F(RoutineWorld, AStopInTheFrameWaitPassTakesEffectAtOnceWhicheverSideOfTheWalkItFalls) {
    const std::vector<PassCase> cases = {
        {"a stops b's routine", true, [](Stepper&, Stepper& b) { b.StopAllRoutines(); },
         {"a0", "b0", "a1", "b1", "a2", "a3"}, false, true},
        {"b stops a's routine", false, [](Stepper&, Stepper& a) { a.StopAllRoutines(); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "b3"}, true, false},
        {"a removes b's object", true, [](Stepper&, Stepper& b) { b.scene().Remove(&b.object()); },
         {"a0", "b0", "a1", "b1", "a2", "a3"}, false, true},
        {"b removes a's object", false, [](Stepper&, Stepper& a) { a.scene().Remove(&a.object()); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "b3"}, true, false},
        {"a stops its own routine", true, [](Stepper& a, Stepper&) { a.StopAllRoutines(); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "b3"}, true, false},
        {"b removes its own object", false, [](Stepper& b, Stepper&) { b.scene().Remove(&b.object()); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "a3"}, false, true},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene world;
        std::vector<std::string> steps;
        auto* a = world.CreateObject("a")->Add<Stepper>();
        auto* b = world.CreateObject("b")->Add<Stepper>();
        for (Stepper* s : {a, b}) s->trace = &steps;
        bool aDestroyed = false, bDestroyed = false;
        a->destroyed = &aDestroyed;
        b->destroyed = &bDestroyed;
        Stepper& actor = c.firstActs ? *a : *b;
        Stepper& other = c.firstActs ? *b : *a;
        actor.actAt = 2;
        actor.act = [&c, &other](Stepper& self) { c.act(self, other); };
        a->Start(a->Loop());
        b->Start(b->Loop());
        for (int i = 0; i < 2; ++i) world.Step(kDt);
        // A stopped routine's frame is gone by the end of the frame it was stopped in, and the
        // other keeps running.
        EXPECT_EQ(aDestroyed, c.aEnds);
        EXPECT_EQ(bDestroyed, c.bEnds);
        world.Step(kDt);
        EXPECT_EQ(steps, c.trace);
        EXPECT_EQ(world.RunningRoutines(), 1u);
    }
}

// A routine that waits a frame again keeps its place in the frame-wait list; one started inside
// another's step in the same pass resumes next frame ahead of the one that started it, as its
// wait began first; a stop in the pass reaches one started in it.
struct StartInPassCase {
    const char* what;
    bool aActs;  // a acts in its step (before b's), or b acts (after a's)
    std::function<void(Stepper& a, Stepper& b, Stepper& s)> act;
    std::vector<std::string> trace;
    size_t running;
};

TEST_F(RoutineWorld, ARoutineStartedInTheFrameWaitPassResumesNextFrameInTheOrderItsWaitBegan) {
    auto start = [](Stepper& s) { s.Start(s.Loop()); };
    const std::vector<StartInPassCase> cases = {
        {"a starts s", true, [&](Stepper&, Stepper&, Stepper& s) { start(s); },
         {"a0", "b0", "a1", "b1", "a2", "s2", "b2", "s3", "a3", "b3"}, 3},
        {"b starts s", false, [&](Stepper&, Stepper&, Stepper& s) { start(s); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "s2", "a3", "s3", "b3"}, 3},
        {"a starts s, twice", true, [&](Stepper&, Stepper&, Stepper& s) { start(s); start(s); },
         {"a0", "b0", "a1", "b1", "a2", "s2", "s2", "b2", "s3", "s3", "a3", "b3"}, 4},
        {"a stops b and starts s in its frame's place", true,
         [&](Stepper&, Stepper& b, Stepper& s) { b.StopAllRoutines(); start(s); },
         {"a0", "b0", "a1", "b1", "a2", "s2", "s3", "a3"}, 2},
        {"b stops a, already stepped, and starts s", false,
         [&](Stepper& a, Stepper&, Stepper& s) { a.StopAllRoutines(); start(s); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "s2", "s3", "b3"}, 2},
        {"b starts s and stops it", false, [&](Stepper&, Stepper&, Stepper& s) { start(s); s.StopAllRoutines(); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "s2", "a3", "b3"}, 2},
        {"a starts s and removes its object", true,
         [&](Stepper&, Stepper&, Stepper& s) { start(s); s.scene().Remove(&s.object()); },
         {"a0", "b0", "a1", "b1", "a2", "s2", "b2", "a3", "b3"}, 2},
    };
    for (const StartInPassCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene world;
        std::vector<std::string> steps;
        auto* a = world.CreateObject("a")->Add<Stepper>();
        auto* b = world.CreateObject("b")->Add<Stepper>();
        auto* s = world.CreateObject("s")->Add<Stepper>();
        for (Stepper* x : {a, b, s}) x->trace = &steps;
        Stepper& actor = c.aActs ? *a : *b;
        actor.actAt = 2;
        actor.act = [&](Stepper&) { c.act(*a, *b, *s); };
        start(*a);
        start(*b);
        for (int i = 0; i < 3; ++i) world.Step(kDt);
        EXPECT_EQ(steps, c.trace);
        EXPECT_EQ(world.RunningRoutines(), c.running);
    }
}

// Steps a frame at a time for `first` frames, then either ends or waits `pause` seconds and steps
// every frame again.
class Pauser : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    Routine Run(int first, double pause) {
        for (int i = 0; i < first; ++i) {
            Mark();
            co_await NextFrame();
        }
        if (pause < 0) co_return;
        co_await Seconds(pause);
        for (;;) {
            Mark();
            co_await NextFrame();
        }
    }
    void Mark() { trace->push_back(object().name + std::to_string(scene().time().frameCount)); }
};

TEST_F(RoutineWorld, RoutinesThatLeaveTheFrameWaitsMidListLeaveTheOthersInOrder) {
    auto make = [&](const char* name) {
        auto* p = scene.CreateObject(name)->Add<Pauser>();
        p->trace = &trace;
        return p;
    };
    Pauser* a = make("a");
    Pauser* b = make("b");
    Pauser* c = make("c");
    Pauser* d = make("d");
    a->Start(a->Run(1000, -1));
    b->Start(b->Run(2, -1));        // steps at 0 and 1, ends in frame 2's pass
    c->Start(c->Run(1, 2 * kDt));  // steps at 0; from frame 1's pass waits two frames' time
    d->Start(d->Run(1000, -1));
    Frames(4);
    // c's wait of time ends after frame 3's frame waits, and its next frame wait joins behind them.
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0", "c0", "d0", "a1", "b1", "d1", "a2", "d2", "a3",
                                               "d3", "c3", "a4", "d4", "c4"}));
    EXPECT_EQ(scene.RunningRoutines(), 3u);
    EXPECT_EQ(scene.routineFrames().LiveFrames(), 3u);
}

// Starts a frame-waiting routine from its update at frame 2.
class LateStarter : public Component {
public:
    Stepper* stepper = nullptr;
    void OnUpdate() override {
        if (scene().time().frameCount == 2) stepper->Start(stepper->Loop());
    }
};

TEST_F(RoutineWorld, AFrameWaitBegunInAnUpdateResumesBehindTheWaitsRefiledInThatFramesPass) {
    auto* a = scene.CreateObject("a")->Add<Stepper>();
    auto* c = scene.CreateObject("c")->Add<Stepper>();
    a->trace = c->trace = &trace;
    scene.CreateObject("starter")->Add<LateStarter>()->stepper = c;
    a->Start(a->Loop());
    Frames(4);
    // c runs to its first wait inside the update of frame 2, before a's step in that frame's pass.
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "a1", "c2", "a2", "a3", "c3", "a4", "c4"}));
}

class Thrower : public Component {
public:
    int steps = 0;
    Routine Fails() {
        ++steps;
        co_await NextFrame();
        ++steps;
        throw std::runtime_error("boom");
    }
};

TEST_F(RoutineWorld, ARoutineThatThrowsIsLoggedAndEndsWhileOthersGoOn) {
    auto* t = scene.CreateObject("thrower")->Add<Thrower>();
    Walker* w = MakeWalker();
    t->Start(t->Fails());
    w->Start(w->Beeps(1.0f / 60, 3));
    Frames(5);
    EXPECT_EQ(t->steps, 2);
    EXPECT_TRUE(scene.log().HasFragment("routine on 'thrower' failed: boom"));
    EXPECT_EQ(trace, (std::vector<std::string>{"beep@0", "beep@1", "beep@2"}));
    EXPECT_EQ(scene.RunningRoutines(), 0u);
}

TEST_F(RoutineWorld, ARoutineStartedOnAnObjectBeingRemovedNeverRuns) {
    Walker* w = MakeWalker();
    scene.Remove(&w->object());
    w->Start(w->Steps());
    EXPECT_EQ(scene.RunningRoutines(), 0u);
    Frames(120);
    EXPECT_TRUE(trace.empty());
}

// ---- frames: each routine's frame comes from its world's pool and goes back however it ends

struct EndCase {
    const char* what;
    // Starts what the case ends (or holds it unstarted) and ends it; frames are then stepped.
    std::function<void(Scene&, Stepper&, Walker&)> run;
    bool stepped = true;  // it ran a step, so its locals were made
};

TEST_F(RoutineWorld, EveryWayARoutineEndsGivesItsFrameBack) {
    const std::vector<EndCase> cases = {
        {"it comes to its end", [](Scene& s, Stepper&, Walker& w) {
             w.Start(w.Steps());
             for (int i = 0; i < 220; ++i) s.Step(kDt);
         }},
        {"stopped by its id while it waits seconds", [](Scene& s, Stepper&, Walker& w) {
             const RoutineId id = w.Start(w.Steps());
             s.Step(kDt);
             w.StopRoutine(id);
         }},
        {"stopped while it waits a frame", [](Scene& s, Stepper& f, Walker&) {
             f.Start(f.Loop());
             s.Step(kDt);
             f.StopAllRoutines();
         }},
        {"stopped inside its own step", [](Scene& s, Stepper& f, Walker&) {
             f.actAt = 2;
             f.act = [](Stepper& self) { self.StopAllRoutines(); };
             f.Start(f.Loop());
             for (int i = 0; i < 3; ++i) s.Step(kDt);
         }},
        {"its object removed while it waits a frame", [](Scene& s, Stepper& f, Walker&) {
             f.Start(f.Loop());
             s.Step(kDt);
             s.Remove(&f.object());
             s.Step(kDt);
         }},
        {"its object removed while it waits seconds", [](Scene& s, Stepper&, Walker& w) {
             w.Start(w.Steps());
             s.Step(kDt);
             s.Remove(&w.object());
             s.Step(kDt);
         }},
        {"started on an object being removed", [](Scene& s, Stepper& f, Walker&) {
             s.Remove(&f.object());
             f.Start(f.Loop());
             s.Step(kDt);
         }, false},
        {"never started", [](Scene& s, Stepper&, Walker& w) {
             Routine held = w.Steps();
             EXPECT_EQ(s.routineFrames().LiveFrames(), 1u);
         }, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene world;
        std::vector<std::string> steps;
        bool stepperGone = false, walkerGone = false;
        auto* f = world.CreateObject("f")->Add<Stepper>();
        f->trace = &steps;
        f->destroyed = &stepperGone;
        auto* w = world.CreateObject("w")->Add<Walker>();
        w->trace = &steps;
        w->frameDestroyed = &walkerGone;
        c.run(world, *f, *w);
        EXPECT_EQ(world.RunningRoutines(), 0u);
        EXPECT_EQ(world.routineFrames().LiveFrames(), 0u);
        if (c.stepped) {
            EXPECT_TRUE(stepperGone || walkerGone) << "the routine's locals were destroyed with its frame";
        } else {
            EXPECT_TRUE(steps.empty());
        }
    }
}

TEST(RoutineFrames, AWorldRemovedWithRoutinesPendingDestroysEveryFrame) {
    auto world = std::make_unique<Scene>();
    std::vector<std::string> steps;
    std::deque<bool> gone(400, false);
    for (size_t i = 0; i < gone.size(); ++i) {
        Object* o = world->CreateObject("o" + std::to_string(i));
        if (i % 2) {
            auto* f = o->Add<Stepper>();
            f->trace = &steps;
            f->destroyed = &gone[i];
            f->Start(f->Loop());
        } else {
            auto* w = o->Add<Walker>();
            w->trace = &steps;
            w->frameDestroyed = &gone[i];
            w->Start(w->Steps());
        }
    }
    world->Step(kDt);
    EXPECT_EQ(world->routineFrames().LiveFrames(), 400u);
    world.reset();
    EXPECT_EQ(std::count(gone.begin(), gone.end(), true), 400);
}

// Waits a few frames or a moment, then ends.
class Brief : public Component {
public:
    Routine For(int frames, double seconds) {
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        co_await Seconds(seconds);
    }
};

TEST(RoutineFrames, ThousandsStartedAndEndedHoldNoMoreMemoryThanTheFirstHundredFrames) {
    Scene world;
    std::vector<Brief*> owners;
    for (int i = 0; i < 8; ++i) owners.push_back(world.CreateObject("b" + std::to_string(i))->Add<Brief>());
    // Every frame 40 routines start, living from one frame to forty: hundreds alive at once.
    size_t started = 0;
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            for (int i = 0; i < 40; ++i, ++started) owners[started % 8]->Start(owners[started % 8]->For(i % 20, (i / 20) * 20 * kDt));
            world.Step(kDt);
            ASSERT_EQ(world.routineFrames().LiveFrames(), world.RunningRoutines());
        }
    };
    frames(100);
    const size_t held = world.routineFrames().ReservedBytes();
    EXPECT_GT(world.RunningRoutines(), 400u);
    frames(2000);
    EXPECT_GT(started, 80000u);
    EXPECT_EQ(world.routineFrames().ReservedBytes(), held);
    for (Brief* b : owners) b->StopAllRoutines();
    EXPECT_EQ(world.routineFrames().LiveFrames(), 0u);
}

// ---- delayed calls

TEST_F(RoutineWorld, DelayedCallsRunEarliestFirstThenInScheduleOrder) {
    Walker* w = MakeWalker();
    w->Invoke(2.0f, [&] { trace.push_back("late"); });
    w->Invoke(1.0f, [&] { trace.push_back("first"); });
    w->Invoke(1.0f, [&] { trace.push_back("second"); });
    w->Invoke(1.0f, [&] { trace.push_back("third"); });
    Frames(59);
    EXPECT_TRUE(trace.empty());
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third"}));
    Frames(60);
    EXPECT_EQ(trace.back(), "late");
}

TEST_F(RoutineWorld, AMemberFunctionRunsOnItsComponentLaterUnlessTheObjectGoes) {
    Walker* kept = MakeWalker("kept");
    Walker* gone = MakeWalker("gone");
    EXPECT_NE(kept->Invoke(&Walker::Ding, 0.5f), 0u);
    gone->Invoke(&Walker::Ding, 0.5f);
    Frames(10);
    scene.Remove(&gone->object());
    Frames(30);
    EXPECT_EQ(trace, std::vector<std::string>{"kept ding@30"});
    // A member function of another type is a slip of the caller: reported, nothing scheduled.
    EXPECT_EQ(kept->Invoke(&Bell::Ring, 0.5f), 0u);
    EXPECT_TRUE(scene.log().HasFragment("delayed call: ") && scene.log().HasFragment("on 'kept' was asked for a member function of another type"));
    EXPECT_EQ(scene.PendingDelayedCalls(), 0u);
}

TEST_F(RoutineWorld, DelayedCallsAreDroppedWithTheirObject) {
    Walker* w = MakeWalker("gone");
    Walker* keep = MakeWalker("kept");
    w->Invoke(1.0f, [&] { trace.push_back("gone"); });
    keep->Invoke(1.0f, [&] { trace.push_back("kept"); });
    Frames(30);
    scene.Remove(&w->object());
    Frames(60);
    EXPECT_EQ(trace, std::vector<std::string>{"kept"});
    EXPECT_EQ(scene.PendingDelayedCalls(), 0u);
}

// A delayed call's place is taken again once it has run or been cancelled: an id kept from
// before never cancels the call that took its place.
TEST_F(RoutineWorld, AnEndedCallsIdNeverCancelsTheOneThatTakesItsPlace) {
    Walker* w = MakeWalker();
    const DelayedCallId cancelled = w->Invoke(1.0f, [&] { trace.push_back("cancelled"); });
    scene.Cancel(cancelled);
    const DelayedCallId ran = w->Invoke(0.5f, [&] { trace.push_back("ran"); });
    Frames(30);
    EXPECT_EQ(trace, std::vector<std::string>{"ran"});
    w->Invoke(0.5f, [&] { trace.push_back("taker"); });
    scene.Cancel(cancelled);
    scene.Cancel(ran);
    EXPECT_EQ(scene.PendingDelayedCalls(), 1u);
    Frames(30);
    EXPECT_EQ(trace, (std::vector<std::string>{"ran", "taker"}));
    EXPECT_EQ(scene.PendingDelayedCalls(), 0u);
}

TEST_F(RoutineWorld, WorkScheduledWhileDueWorkRunsWaitsForTheNextFrame) {
    Walker* w = MakeWalker();
    w->Invoke(0.5f, [&] {
        w->Mark("outer");
        w->Invoke(0.0f, [&] { w->Mark("inner"); });
    });
    Frames(40);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer@30", "inner@31"}));
}

TEST_F(RoutineWorld, DelayedCallsStandStillAtTimeScaleZero) {
    Walker* w = MakeWalker();
    w->Invoke(0.5f, [&] { trace.push_back("due"); });
    scene.SetTimeScale(0);
    Frames(120);
    EXPECT_TRUE(trace.empty());
    scene.SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(trace, std::vector<std::string>{"due"});
}

TEST_F(RoutineWorld, TimedRemovalHappensOnTime) {
    Walker* w = MakeWalker();
    ObjectHandle h = w->object();
    scene.Remove(&w->object(), 2.0f);
    Frames(119);
    EXPECT_TRUE(h);
    Frames(1);
    EXPECT_FALSE(h);
}

} // namespace
} // namespace pt
