// The state-machine animator: parameters drive the set-up's transitions, Play jumps, speeds
// scale time, events reach their target.
#include "engine/anim/Animator.hpp"

#include <gtest/gtest.h>

#include "AnimTestContent.hpp"

namespace pt {
namespace {

using test::AnimWorld;
using test::EventCounter;

constexpr float kTol = 1e-3f;

// An animator on the model with the named set-up of the test content.
Animator* AddAnimator(AnimWorld& w, const char* setup) {
    auto* a = w.model->Add<Animator>();
    a->controller = setup;
    return a;
}

TEST(Animator, StartsInTheDefaultStateWithTheDeclaredParameters) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    w.world->Frames(1);
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_FALSE(a->GetBool("walk"));
    EXPECT_FALSE(a->GetBool("never-declared"));
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{0, 0, 5})) << "idle plays the clip its state names";
}

struct ParamCase {
    bool walk, run;
    const char* state;
};

TEST(Animator, BoolParametersLeadToTheirStates) {
    // From idle; the "any -> run" transition outranks the others by its place in the list.
    const ParamCase cases[] = {
        {false, false, "idle"},
        {true, false, "walk"},
        {false, true, "run"},
        {true, true, "run"},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(std::string("walk=") + (c.walk ? "1" : "0") + " run=" + (c.run ? "1" : "0"));
        AnimWorld w;
        Animator* a = AddAnimator(w, "Walker");
        w.world->Frames(1);
        a->SetBool("walk", c.walk);
        a->SetBool("run", c.run);
        EXPECT_EQ(a->GetBool("walk"), c.walk);
        EXPECT_EQ(a->GetBool("run"), c.run);
        w.world->Frames(1);
        EXPECT_EQ(a->currentState(), c.state);
    }
}

TEST(Animator, LeavesAStateWhenItsParameterClears) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    a->SetBool("walk", true);
    a->SetBool("run", true);
    w.world->Frames(2);
    EXPECT_EQ(a->currentState(), "run");
    a->SetBool("run", false);
    w.world->Frames(1);
    EXPECT_EQ(a->currentState(), "walk") << "walk still set: run goes back to walk";
    a->SetBool("walk", false);
    w.world->Frames(1);
    EXPECT_EQ(a->currentState(), "idle");
}

TEST(Animator, PlayJumpsToAStateAndAnExitTimeLeadsBack) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    w.world->Frames(1);
    a->Play("attack");
    EXPECT_EQ(a->currentState(), "attack") << "Play takes effect at once";
    w.Seconds(0.25);
    EXPECT_EQ(a->currentState(), "attack");
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{0, 10, 0}));
    w.Seconds(0.35);  // the 0.5 s clip has ended; its exit-time transition returns to idle
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{0, 0, 5}));
}

TEST(Animator, PlayingTheCurrentStateDoesNotRestartIt) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    a->SetBool("walk", true);
    w.world->Frames(1);
    for (int i = 0; i < 30; ++i) {
        a->Play("walk");
        w.world->Frames(1);
    }
    EXPECT_NEAR(a->normalizedTime(), 31.0f / 60, kTol);
}

TEST(Animator, OverallAndStateSpeedsScaleTime) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    a->speed = 0.5f;
    a->SetBool("walk", true);
    w.world->Frames(1);  // enters walk; time runs from here
    w.Seconds(0.5);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.25f + 0.5f / 60, kTol);

    a->SetBool("run", true);  // run plays the same clip at state speed 2
    w.world->Frames(1);
    w.Seconds(0.25);
    EXPECT_NEAR(a->normalizedTime(), (0.25f + 1.0f / 60) * 2 * 0.5f, kTol);
}

TEST(Animator, WithoutASetUpHasNoParametersAndPlaysClipsByName) {
    AnimWorld w;
    auto* a = w.model->Add<Animator>();
    a->SetBool("throw", true);
    EXPECT_FALSE(a->GetBool("throw")) << "no parameter is made up";
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': SetBool(\"throw\"): no set-up, so no parameters"), 1);
    a->Play("sway");
    EXPECT_EQ(a->currentState(), "sway");
    w.Seconds(0.5);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.5f, 0.02f);
    a->Play("no-such-clip");  // a state with no clip: no pose, no error for code that drives it
    EXPECT_EQ(a->currentState(), "no-such-clip");
    w.world->Frames(1);
}

TEST(Animator, ParametersAreFoundOnceAndSetById) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    w.world->Frames(1);
    // Each declared parameter has an id of its own; a name the set-up lacks has none and is
    // reported by whoever asked, once.
    const int walkId = a->ParameterId("walk");
    ASSERT_GE(walkId, 0);
    EXPECT_EQ(a->ParameterId("walk"), walkId);
    EXPECT_GE(a->ParameterId("throw"), 0);
    EXPECT_NE(a->ParameterId("throw"), walkId);
    EXPECT_EQ(a->ParameterId("wlak", "PlayerAnimationC"), -1);
    EXPECT_EQ(a->ParameterId("wlak", "PlayerAnimationC"), -1);
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': PlayerAnimationC(\"wlak\"): set-up 'Walker' has no such parameter"), 1);
    a->SetBool(-1, true);  // a parameter that was not found changes nothing
    EXPECT_FALSE(a->GetBool(-1));
    EXPECT_FALSE(a->GetBool("walk"));

    AnimatorParameter walk("walk"), wrong("rnu");
    walk.Set(*a, true);
    EXPECT_TRUE(a->GetBool(walkId));
    w.world->Frames(1);
    EXPECT_EQ(a->currentState(), "walk");
    wrong.Set(*a, true);
    wrong.Set(*a, true);
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': SetBool(\"rnu\"): set-up 'Walker' has no such parameter"), 1);
    EXPECT_EQ(a->currentState(), "walk");
    EXPECT_FALSE(wrong.Get(*a));

    // A handle that met one animator finds its id again on another.
    Object* other = w.scene().CreateObject("Other");
    auto* b = other->Add<Animator>();
    b->controller = "Walker";
    w.world->Frames(1);
    walk.Set(*b, true);
    EXPECT_TRUE(b->GetBool("walk"));
}

TEST(Animator, AnEventNoComponentHasIsReportedWhenTheAnimatorStartsAndOnlyThen) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Camera");  // its clip calls AfterFirstCamera at 1.5 s
    const std::string missing = "Animator on 'Model': no component on 'Model' has the event operation 'AfterFirstCamera'";
    w.world->Frames(1);
    EXPECT_EQ(w.world->log().Count(missing), 1) << "bound at the start, before the event is due";
    w.Seconds(2);
    EXPECT_EQ(w.world->log().Count(missing), 1) << "and not again when it fires";
    EXPECT_EQ(a->currentState(), "camera");
}

TEST(Animator, CameraClipEventCallsTheLevelControllerFromContent) {
    AnimWorld w;
    w.content.Write("scenes/Opening.json", R"({"objects": [
      {"name": "Level", "components": [{"type": "EventCounter"}]},
      {"name": "CutSceneCam", "components": [{"type": "Animator", "controller": "Camera", "eventTarget": "Level"}]}
    ]})");
    w.world->Load("Opening");
    auto* counter = w.scene().Find("Level")->Get<EventCounter>();
    auto* a = w.scene().Find("CutSceneCam")->Get<Animator>();
    w.Seconds(1.45);
    EXPECT_EQ(a->currentState(), "camera");
    EXPECT_EQ(counter->afterFirstCamera, 0);
    w.Seconds(0.1);
    EXPECT_EQ(counter->afterFirstCamera, 1);
    w.Seconds(3);
    EXPECT_EQ(counter->afterFirstCamera, 1) << "a one-shot state fires its event once and holds its last pose";
    EXPECT_NEAR(w.scene().Find("CutSceneCam")->transform.localPosition.z, 20, kTol);
}

TEST(Animator, UnknownSetUpOrStateIsReportedOnce) {
    AnimWorld w;
    AddAnimator(w, "Nobody");
    auto* b = w.scene().CreateObject("Other")->Add<Animator>();
    b->controller = "Walker";
    w.world->Frames(1);
    for (int i = 0; i < 3; ++i) {
        b->Play("fly");
        b->Play("idle");
    }
    w.world->Frames(1);
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': no animator set-up 'Nobody' in clips/"), 1);
    EXPECT_EQ(w.world->log().Count("Animator on 'Other': set-up 'Walker' has no state 'fly'"), 1);
}

TEST(Animator, StandsStillAtTimeScaleZero) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Walker");
    a->SetBool("walk", true);
    w.Seconds(0.25);
    w.scene().SetTimeScale(0);
    Vec3 before = w.arm->transform.localPosition;
    a->SetBool("walk", false);
    w.Seconds(1);
    EXPECT_EQ(w.arm->transform.localPosition, before);
    EXPECT_EQ(a->currentState(), "walk") << "transitions wait for time to run";
}

TEST(Animator, FloatParametersStartDeclaredAndAreSetByIdOfTheirOwnType) {
    AnimWorld w;
    w.world->ExpectErrors();
    Animator* a = AddAnimator(w, "Strider");
    w.world->Frames(1);
    EXPECT_EQ(a->GetFloat("pace"), 1) << "the declared value";
    AnimatorFloat pace("pace");
    pace.Set(*a, 2.5f);
    EXPECT_EQ(a->GetFloat("pace"), 2.5f);
    EXPECT_EQ(pace.Get(*a), 2.5f);
    EXPECT_TRUE(w.world->log().Entries().empty());

    // The other type is as wrong as a name the set-up lacks: reported once, nothing changes.
    AnimatorFloat movingAsFloat("moving");
    movingAsFloat.Set(*a, 1);
    movingAsFloat.Set(*a, 1);
    EXPECT_FALSE(a->GetBool("moving"));
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': SetFloat(\"moving\"): it is a bool parameter of set-up 'Strider'"), 1);
    AnimatorParameter paceAsBool("pace");
    paceAsBool.Set(*a, false);
    EXPECT_EQ(a->GetFloat("pace"), 2.5f);
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': SetBool(\"pace\"): it is a float parameter of set-up 'Strider'"), 1);
    a->SetFloat("pcae", 3);
    EXPECT_EQ(w.world->log().Count("Animator on 'Model': SetFloat(\"pcae\"): set-up 'Strider' has no such parameter"), 1);
    EXPECT_EQ(w.world->log().Entries().size(), 3u);
}

TEST(Animator, ASpeedParameterScalesItsStateFromFrameToFrame) {
    AnimWorld w;
    Animator* a = AddAnimator(w, "Strider");
    AnimatorFloat pace("pace");
    a->SetBool("moving", true);
    w.world->Frames(1);  // enters stride at 0.5 x pace 1; time runs from here
    ASSERT_EQ(a->currentState(), "stride");
    w.Seconds(0.5);
    EXPECT_NEAR(w.arm->transform.localPosition.x, (0.5f + 1.0f / 60) * 0.5f, kTol);
    // A new pace carries on from where the stride is, without a restart.
    const float before = w.arm->transform.localPosition.x;
    pace.Set(*a, 1.5f);
    w.Seconds(0.4);
    EXPECT_NEAR(w.arm->transform.localPosition.x, before + 0.4f * 0.5f * 1.5f, kTol);
    // At pace 0 the stride holds its pose.
    pace.Set(*a, 0);
    const float held = w.arm->transform.localPosition.x;
    w.Seconds(0.3);
    EXPECT_NEAR(w.arm->transform.localPosition.x, held, kTol);
    EXPECT_EQ(a->currentState(), "stride") << "stand needs moving cleared; the pace leads only into stride";
}

TEST(Animator, FloatConditionsCompareAgainstTheirBounds) {
    // Steps of (moving, pace), one frame each, and the state after it. One transition a frame:
    // stand -> stride -> dash takes two; dash waits for the pace to fall below 2.
    struct Step {
        bool moving;
        float pace;
        const char* state;
    };
    const Step steps[] = {
        {true, 0.05f, "stand"},  // not above 0.1
        {true, 0.1f, "stand"},   // "greater" is strict
        {true, 5, "stride"},
        {true, 5, "dash"},
        {true, 2.5f, "dash"},    // between the bounds: stays
        {true, 2, "dash"},       // "less" is strict
        {true, 1.9f, "stride"},
        {false, 1.9f, "stand"},
    };
    AnimWorld w;
    Animator* a = AddAnimator(w, "Strider");
    w.world->Frames(1);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        a->SetBool("moving", s.moving);
        a->SetFloat("pace", s.pace);
        w.world->Frames(1);
        EXPECT_EQ(a->currentState(), s.state);
    }
}

} // namespace
} // namespace pt
