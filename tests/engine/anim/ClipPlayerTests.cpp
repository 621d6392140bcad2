// The clip player: layers, cross-fades, restarts, events and time scale.
#include "engine/anim/ClipPlayer.hpp"

#include <gtest/gtest.h>

#include "AnimTestContent.hpp"

namespace pt {
namespace {

using test::AnimWorld;
using test::EventCounter;

constexpr float kTol = 1e-3f;

TEST(ClipPlayer, SamplesAClipInGameTimeAndWrapsALoop) {
    AnimWorld w;
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("sway");
    w.Seconds(0.25);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.25f, kTol);
    w.Seconds(1.0);  // one whole pass later the loop is where it was
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.25f, kTol);
    EXPECT_TRUE(p->IsPlaying("sway"));

    p->SetSpeed("sway", 2);
    w.Seconds(0.25);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.75f, kTol) << "speed 2 moves the clip twice as fast";
}

TEST(ClipPlayer, AClipIsFoundOnceAndDrivenByIdAfter) {
    AnimWorld w;
    auto* p = w.model->Add<ClipPlayer>();
    const int sway = p->ClipId("sway");
    EXPECT_EQ(p->ClipId("hold"), sway + 1) << "each clip its own id";
    EXPECT_EQ(p->ClipId("sway"), sway) << "and the same one again";
    ClipPlayerClip handle("sway");
    EXPECT_EQ(handle.Id(*p), sway);
    p->Play(handle.Id(*p));
    p->SetSpeed(handle.Id(*p), 0.5f);
    w.Seconds(0.5);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.25f, kTol) << "by id as by name";
    EXPECT_EQ(p->speed("sway"), 0.5f);
    // A handle that met one player finds its id again on another.
    Object* other = w.scene().CreateObject("Other");
    auto* q = other->Add<ClipPlayer>();
    q->ClipId("wave");
    EXPECT_EQ(handle.Id(*q), q->ClipId("sway"));
    EXPECT_NE(handle.Id(*q), sway);
}

TEST(ClipPlayer, HigherLayerOneShotPlaysOverTheLoopThenGivesItBack) {
    AnimWorld w;
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("sway");
    w.Seconds(0.25);
    p->SetLayer("wave", 1);
    p->Play("wave");  // layer 1: layer 0 keeps running underneath
    w.Seconds(0.25);
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{0, 10, 0})) << "the one-shot covers the arm wholly";
    EXPECT_TRUE(p->IsPlaying("sway"));
    EXPECT_TRUE(p->IsPlaying("wave"));
    EXPECT_EQ(p->layer("wave"), 1);

    w.Seconds(0.3);  // past the end of the 0.5 s one-shot
    EXPECT_FALSE(p->IsPlaying("wave"));
    EXPECT_TRUE(p->IsPlaying("sway"));
    EXPECT_NEAR(w.arm->transform.localPosition.y, 0, kTol);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.8f, 2 * kTol) << "the loop went on under the one-shot";

    p->Play("wave");  // a finished one-shot starts again from its beginning
    w.Seconds(0.1);
    EXPECT_TRUE(p->IsPlaying("wave"));
    EXPECT_EQ(w.arm->transform.localPosition.y, 10);
}

TEST(ClipPlayer, PlayOnTheSameLayerReplacesAndDoesNotRestartAPlayingClip) {
    AnimWorld w;
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("sway");
    for (int i = 0; i < 30; ++i) {  // asked for every frame, as a follower does
        p->Play("sway");
        w.world->Frames(1);
    }
    EXPECT_NEAR(p->time("sway"), 0.5f, kTol);
    p->Play("hold");
    EXPECT_FALSE(p->IsPlaying("sway"));
    w.world->Frames(1);
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{0, 0, 5}));
}

TEST(ClipPlayer, CrossFadeMovesWeightsLinearlyOverTheFadeTime) {
    AnimWorld w;
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("hold");
    w.world->Frames(1);
    p->CrossFade("sway", 0.5f);
    w.Seconds(0.25);
    EXPECT_NEAR(p->weight("sway"), 0.5f, kTol);
    EXPECT_NEAR(p->weight("hold"), 0.5f, kTol);
    // Half of hold's z = 5, half of sway's x at 0.25 s.
    EXPECT_NEAR(w.arm->transform.localPosition.z, 2.5f, 0.01f);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.125f, 0.01f);

    w.Seconds(0.3);
    EXPECT_NEAR(p->weight("sway"), 1, kTol);
    EXPECT_FALSE(p->IsPlaying("hold")) << "a clip that faded out has stopped";
    EXPECT_NEAR(w.arm->transform.localPosition.z, 0, kTol);

    // Asking for the fade every frame does not hold it back or restart it.
    p->CrossFade("hold");
    for (int i = 0; i < 9; ++i) {
        p->CrossFade("hold");
        w.world->Frames(1);
    }
    EXPECT_NEAR(p->weight("hold"), 9.0f / 60 / ClipPlayer::kDefaultFade, 0.01f);
}

TEST(ClipPlayer, AFadingUpperLayerCoversTheLowerOnesByItsWeight) {
    AnimWorld w;
    w.arm->transform.localPosition = {0, 0, 1};  // the rest pose under everything
    auto* p = w.model->Add<ClipPlayer>();
    p->SetLayer("wave", 1);
    p->CrossFade("hold", 0.5f);  // layer 0 fades in from the rest pose
    p->CrossFade("wave", 1.0f);  // layer 1 fades in over it
    w.Seconds(0.25);
    // hold: 0.5 of the way from z 1 to z 5; wave then covers a quarter of that.
    EXPECT_NEAR(w.arm->transform.localPosition.z, 3.0f * 0.75f, 0.01f);
    EXPECT_NEAR(w.arm->transform.localPosition.y, 10 * 0.25f, 0.01f);
}

TEST(ClipPlayer, BlendsRotationsAndLeavesUnanimatedPartsAlone) {
    AnimWorld w;
    w.arm->transform.localPosition = {7, 7, 7};
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("nod");
    w.Seconds(0.5);
    EXPECT_NEAR(w.head->transform.localEulerAngles().y, 45, 0.1f);
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{7, 7, 7})) << "no playing clip animates the arm";
}

TEST(ClipPlayer, RelativeClipsOffsetEachPartFromItsRestPose) {
    AnimWorld w;
    w.arm->transform.localPosition = {3, 1, 0};
    w.arm->transform.localScale = {1, 0.5f, 1};
    w.head->transform.SetLocalEulerAngles({0, 60, 0});
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("bob");
    w.Seconds(0.5);
    EXPECT_NEAR(w.arm->transform.localPosition.x, 3, 1e-4);
    EXPECT_NEAR(w.arm->transform.localPosition.y, 1.5f, 0.01f);
    EXPECT_EQ(w.arm->transform.localScale, (Vec3{2, 1, 2}));
    EXPECT_NEAR(w.head->transform.localEulerAngles().y, 90, 0.01f);
    w.Seconds(1);
    EXPECT_NEAR(w.arm->transform.localPosition.y, 1.5f, 0.01f) << "offsets do not pile up from pass to pass";
}

TEST(ClipPlayer, EventsFireOncePerPassAtTheirTime) {
    AnimWorld w;
    auto* counter = w.model->Add<EventCounter>();
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("tick");
    w.world->Frames(1);
    EXPECT_EQ(counter->tick, 1) << "an event at time 0 fires as the clip starts";
    EXPECT_EQ(counter->tock, 0);
    w.Seconds(1.9 - 1.0 / 60);  // passes start at 0, 0.5, 1.0, 1.5
    EXPECT_EQ(counter->tick, 4);
    EXPECT_EQ(counter->tock, 4);

    // One long frame crosses two wraps: each pass fires its events once, in order.
    AnimWorld w2;
    auto* c2 = w2.model->Add<EventCounter>();
    w2.model->Add<ClipPlayer>()->Play("tick");
    w2.scene().Step(1.2f);
    EXPECT_EQ(c2->tick, 3);  // 0, 0.5, 1.0
    EXPECT_EQ(c2->tock, 2);  // 0.25, 0.75
}

TEST(ClipPlayer, EventsCallTheEventTargetAndAOneShotFiresOnce) {
    AnimWorld w;
    Object* level = w.scene().CreateObject("Level");
    auto* counter = level->Add<EventCounter>();
    auto* p = w.model->Add<ClipPlayer>();
    p->eventTarget = level;
    p->Play("camera");
    w.Seconds(1.4);
    EXPECT_EQ(counter->afterFirstCamera, 0);
    w.Seconds(0.2);
    EXPECT_EQ(counter->afterFirstCamera, 1);
    w.Seconds(2);
    EXPECT_EQ(counter->afterFirstCamera, 1);
    EXPECT_FALSE(p->IsPlaying("camera"));
    EXPECT_NEAR(w.model->transform.localPosition.z, 20, kTol) << "the one-shot ended on its last pose";
}

TEST(ClipPlayer, StandsStillAtTimeScaleZero) {
    AnimWorld w;
    auto* counter = w.model->Add<EventCounter>();
    auto* p = w.model->Add<ClipPlayer>();
    p->Play("sway");
    w.Seconds(0.25);
    p->Play("tick");  // on the same layer: replaces sway, its events wait for time to run
    w.scene().SetTimeScale(0);
    int ticks = counter->tick;
    Vec3 before = w.arm->transform.localPosition;
    w.Seconds(1);
    EXPECT_EQ(w.arm->transform.localPosition, before);
    EXPECT_EQ(counter->tick, ticks);
    EXPECT_NEAR(p->time("tick"), 0, kTol);
}

TEST(ClipPlayer, MissingPartsAndClipsAreReportedOnceAndHarmNothing) {
    AnimWorld w;
    auto* p = w.model->Add<ClipPlayer>();
    p->clips = {"tail", "nosuch"};
    w.world->Frames(1);  // the listed clips bind at start
    for (int i = 0; i < 5; ++i) {
        p->Play("tail");
        p->CrossFade("nosuch");
        w.world->Frames(1);
    }
    int tail = 0, nosuch = 0;
    for (const LogEntry& e : w.world->log().Entries()) {
        if (e.text.find("no part 'Tail' under 'Model'") != std::string::npos) {
            ++tail;
            EXPECT_NE(e.text.find("clips/test.json"), std::string::npos) << e.text;
            EXPECT_NE(e.text.find("clip 'tail'"), std::string::npos) << e.text;
        }
        if (e.text.find("no clip 'nosuch'") != std::string::npos) ++nosuch;
    }
    EXPECT_EQ(tail, 1);
    EXPECT_EQ(nosuch, 1);
    EXPECT_TRUE(p->IsPlaying("nosuch")) << "an unknown clip still counts as playing for the code that asked";
}

// A hidden model's playback is made with its scene and taken up when the model is shown: the
// player then reads as one that made it at its start (listed order, a missing part reported
// then, once), and a clip it was never given is still made on first use.
TEST(ClipPlayer, AHiddenModelsClipsAreMadeAheadAndTakenUpAsItStarts) {
    AnimWorld w;
    w.model->Hide();
    auto* p = w.model->Add<ClipPlayer>();
    p->clips = {"tail", "sway"};
    p->clip = "sway";
    w.world->Frames(30);
    auto tailErrors = [&] {
        int n = 0;
        for (const LogEntry& e : w.world->log().Entries()) n += e.text.find("no part 'Tail' under 'Model'") != std::string::npos;
        return n;
    };
    EXPECT_TRUE(p->mixer().instances().empty()) << "nothing played while hidden";
    EXPECT_EQ(tailErrors(), 0) << "reported when the model starts, not when it was made";

    w.model->Show();
    w.Seconds(0.25);
    ASSERT_EQ(p->mixer().instances().size(), 2u);
    EXPECT_EQ(p->mixer().instances()[0].name, "tail");
    EXPECT_EQ(p->mixer().instances()[1].name, "sway");
    EXPECT_EQ(tailErrors(), 1);
    EXPECT_TRUE(p->IsPlaying("sway"));
    EXPECT_NEAR(w.arm->transform.localPosition.x, 0.25f, kTol) << "its tracks bound to the arm while it was hidden";

    p->SetLayer("wave", 1);
    p->Play("wave");
    EXPECT_EQ(p->mixer().instances().back().name, "wave") << "one not listed is made when first played";
    w.Seconds(0.1);
    EXPECT_EQ(w.arm->transform.localPosition, (Vec3{0, 10, 0}));
    EXPECT_EQ(tailErrors(), 1);
}

TEST(ClipPlayer, ReadsItsClipListAndStartClipFromContent) {
    AnimWorld w;
    w.content.Write("scenes/Anim.json", R"({"objects": [
      {"name": "Level", "components": [{"type": "EventCounter"}]},
      {"name": "Cat", "children": [{"name": "Arm"}],
       "components": [{"type": "ClipPlayer", "clips": ["sway", "wave"], "clip": "sway", "eventTarget": "Level"}]}
    ]})");
    w.world->Load("Anim");
    Object* cat = w.scene().Find("Cat");
    auto* p = cat->Get<ClipPlayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->clips.size(), 2u);
    EXPECT_EQ(p->eventTarget.Get(), w.scene().Find("Level"));
    w.Seconds(0.5);
    EXPECT_TRUE(p->IsPlaying("sway"));
    EXPECT_NEAR(cat->Find("Arm")->transform.localPosition.x, 0.5f, kTol);
}

} // namespace
} // namespace pt
