// The opening routine of every level, the briefing camera pan and the briefing box, on the real
// level scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

// One row per level id. The durations are the expected values themselves, not read from the scene,
// so changing a wait in an opening routine means changing its row here too.
struct OpeningCase {
    int id;
    double seconds;  // from the routine's second frame (after its one-frame wait) to the pan
    int c1AtEnd;     // scene camera 1 on when the routine ends: 1 on, 0 off, -1 the level has none
};

// Levels 9 to 13 have no opening scene: with 0 seconds their pan is due in the routine's second
// frame, and -1 makes the test expect an empty camera list. In row 3 the 0 is the state the scene
// starts with, since that routine leaves camera 1 alone.
const OpeningCase kOpenings[] = {
    {0, 17, 0}, {1, 15.4, 0}, {2, 10, 1}, {3, 5, 0}, {4, 12, 0}, {5, 10, 0}, {6, 8, 0},
    {7, 9, 0}, {8, 9, 0}, {9, 0, -1}, {10, 0, -1}, {11, 0, -1}, {12, 0, -1}, {13, 0, -1},
};

class Opening : public MainSceneTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, PansAfterItsSceneAndOpensTheBriefingAfterTimeOfScene) {
    const OpeningCase& c = GetParam();
    store().WriteInt("Tutorial", 1);  // a first play of level 0 reads the tutorial first (Level0GuideTests)
    Play(c.id);
    EXPECT_FALSE(gm->MainCamera->renders()) << "hidden in the routine's first frame";
    // For level 1 the pan is due 15.4 s, or 924 frames, after this moment. The half-frame
    // tolerance below accepts that frame and neither of its neighbours.
    const double resumed = levelStart + kDt;  // the routine waits one frame first
    // The picture never goes black: some camera renders in every frame up to the pan.
    int framesWithoutCamera = 0;
    // Steps by hand instead of calling RunUntilPan, which would not look at the cameras between
    // frames. The 30 s limit lies well past the longest opening (17 s), so a routine that fails to
    // start its pan ends the loop and fails the assertion on -1 instead of hanging.
    while (!gm->StartScene && now() < levelStart + 30) {
        w.Frames(1);
        if (!w->renderer().ActiveCamera()) ++framesWithoutCamera;
    }
    EXPECT_EQ(framesWithoutCamera, 0);
    double pan = gm->StartScene ? now() : -1;
    ASSERT_GE(pan, 0);
    EXPECT_NEAR(pan, resumed + c.seconds, kDt / 2);

    // The pan has started: the briefing camera is on, at its start point's facing.
    const StartCutScene& r = gm->CutSceneNo[static_cast<size_t>(c.id)];
    EXPECT_TRUE(gm->CutSceneCam->renders());
    EXPECT_FALSE(gm->MainCamera->renders());
    const LongCutScene& ls = gm->LongScene[static_cast<size_t>(c.id)];
    if (c.c1AtEnd >= 0) {
        EXPECT_EQ(ls.SceneCamera[1]->renders(), c.c1AtEnd == 1);
        EXPECT_FALSE(ls.SceneCamera[0]->renders());
    } else {
        EXPECT_TRUE(ls.SceneCamera.empty());
    }

    // The box is checked one frame before and one frame after TimeOfScene has passed. The frame in
    // between is left open, so rounding in the summed game time cannot fail the test.
    RunUntil(pan + r.TimeOfScene - kDt);
    EXPECT_FALSE(shown(gm->InfoBox));
    EXPECT_TRUE(gm->StartScene);
    RunUntil(pan + r.TimeOfScene + kDt);
    EXPECT_TRUE(shown(gm->InfoBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(gm->StartScene);
    EXPECT_TRUE(gm->MainCamera->renders());
    EXPECT_FALSE(gm->CutSceneCam->renders());
    EXPECT_FALSE(shown(gm->ButonsCanvas)) << "the controls wait for the briefing to be closed";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Opening, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return "Level" + std::to_string(info.param.id); });

class PanStop : public MainSceneTest, public ::testing::WithParamInterface<int> {};

// The tutorial key is not set here, so for level 0 RunUntilPan has to turn the tutorial pages
// before the pan can start.
TEST_P(PanStop, TheBriefingCameraStopsExactlyAtItsTargetAndKeepsItsFacing) {
    Play(GetParam());
    ASSERT_GE(RunUntilPan(), 0);
    const StartCutScene& r = gm->CutSceneNo[static_cast<size_t>(gm->ID)];
    // A reference, so each later read gives the camera's current place, while target and facing
    // are copies taken at the start of the pan.
    Transform& cam = gm->CutSceneCam->transform();
    const Vec3 target = r.TargetPoint->transform.position();
    const Quat facing = r.StartPoint->transform.rotation();
    float last = Distance(cam.position(), target);
    // The distance to the target may shrink or stay but not grow, with 1e-5 allowed for float
    // rounding. The facing is not compared in the frame that ends the pan, because the flag has
    // dropped by then.
    while (gm->StartScene) {
        w.Frames(1);
        float d = Distance(cam.position(), target);
        EXPECT_LE(d, last + 1e-5f) << "never moves away from the target, so never passes it";
        last = d;
        if (gm->StartScene) {
            EXPECT_EQ(cam.rotation(), facing);
        }
    }
    // Ties speed, distance and TimeOfScene together: moving a target point further away or
    // shortening TimeOfScene can make the box open before the camera arrives, which fails here.
    EXPECT_EQ(cam.position(), target) << "the content lets every pan arrive before its box opens";
}

INSTANTIATE_TEST_SUITE_P(SomeLevels, PanStop, ::testing::Values(0, 2, 9, 13));

// Each step is looked at one frame after it is due, so a step that lands a frame late through
// rounding still counts. RunUntil does not turn tutorial pages, so without the key the pan
// expected at 17 s would not come.
TEST_F(MainSceneTest, LevelZeroPlaysItsSceneStepByStep) {
    store().WriteInt("Tutorial", 1);  // seen: the routine ends in the pan
    Play(0);
    const LongCutScene& ls = gm->LongScene[0];
    const auto& T = ls.Targets;
    const auto& C = ls.SceneCamera;
    const double t0 = levelStart + kDt;
    EXPECT_FALSE(shown(T[0]));
    RunUntil(t0 + kDt);
    EXPECT_TRUE(shown(T[0]));
    EXPECT_TRUE(C[0]->renders());
    EXPECT_FALSE(shown(T[1]));

    RunUntil(t0 + 5 + kDt);
    EXPECT_FALSE(C[0]->renders());
    EXPECT_TRUE(shown(T[1]));
    EXPECT_FALSE(T[1]->Get<Animator>()->GetBool("throw"));

    // The throw starts while the kittens are still on show; they go a second later, in the step
    // that also clears the flag.
    RunUntil(t0 + 11 + kDt);
    EXPECT_TRUE(T[1]->Get<Animator>()->GetBool("throw"));
    const char* kittens[] = {"Kitten1", "Kitten2", "Kitten3"};
    for (const char* k : kittens) {
        ASSERT_NE(T[0]->Find(k), nullptr) << k;
        EXPECT_TRUE(T[0]->Find(k)->activeSelf()) << k;
    }

    RunUntil(t0 + 12 + kDt);
    for (const char* k : kittens) EXPECT_FALSE(T[0]->Find(k)->activeSelf()) << k;
    // The mother stays, her model and its joints with her.
    EXPECT_TRUE(shown(T[0]));
    ASSERT_NE(T[0]->Find("RootNode"), nullptr);
    EXPECT_TRUE(T[0]->Find("RootNode")->activeSelf());
    EXPECT_FALSE(T[1]->Get<Animator>()->GetBool("throw"));
    EXPECT_TRUE(C[1]->renders());
    EXPECT_FALSE(shown(T[2]));
    EXPECT_TRUE(shown(T[3]));
    EXPECT_EQ(Plays("hit"), 0);

    RunUntil(t0 + 13 + kDt);
    auto hit = w->audio().PlaysOf("hit");
    ASSERT_EQ(hit.size(), 1u);
    // The recorded play time is compared, not the time of this check, which is already a frame
    // later.
    EXPECT_NEAR(hit[0].time, t0 + 13, kDt);
    EXPECT_EQ(hit[0].sourcePath, "Controller");
    EXPECT_FLOAT_EQ(hit[0].volume, 1);
    EXPECT_TRUE(T[0]->Get<Animator>()->GetBool("run"));
    EXPECT_TRUE(T[0]->Get<AudioSource>()->enabled());

    RunUntil(t0 + 14 + kDt);
    EXPECT_FALSE(T[0]->Get<Animator>()->GetBool("run"));
    EXPECT_FALSE(gm->StartScene);

    RunUntil(t0 + 17 + kDt);
    // The pan starts and, in the same step, the scene's camera and actors go.
    EXPECT_TRUE(gm->StartScene);
    EXPECT_TRUE(gm->CutSceneCam->renders());
    EXPECT_FALSE(C[1]->renders());
    for (size_t i : {0u, 1u, 3u}) EXPECT_FALSE(shown(T[i])) << "T[" << i << "]";
    EXPECT_FALSE(shown(T[2]));
}

// The choices are stored before Play loads the scene, so they are in place for anything that reads
// them as the level starts.
TEST_F(MainSceneTest, TheKittenInLevelZerosBasketWearsTheLooksChosenInTheShop) {
    store().WriteInt("SelectedObject[0]", 2);
    store().WriteInt("SelectedObject[1]", 4);
    store().WriteInt("SelectedObject[2]", 1);
    Play(0);
    RunUntil(levelStart + 3 * kDt);  // the mother and her kittens are on show
    Object& mother = find("Levels/Level00/MotherCat");
    ASSERT_TRUE(mother.activeInHierarchy());
    const Object& kitten = find("Kitten/Model");
    const Object& basket = *mother.Find("Kitten1");
    // The player's kitten is first held against fixed names. Comparing the two kittens alone would
    // also pass if both had ignored the store and kept their default looks.
    ASSERT_EQ(kitten.Get<ModelRenderer>()->coat.name, "kitten_black");
    EXPECT_EQ(basket.Get<ModelRenderer>()->coat, kitten.Get<ModelRenderer>()->coat);
    const std::vector<std::string> chosen{"Head/Hats/Crown", "LegFL/Sock1", "LegFR/Sock1", "LegBL/Sock1", "LegBR/Sock1"};
    ASSERT_EQ(LooksShown(kitten), chosen);
    EXPECT_EQ(LooksShown(basket), chosen);
    // Her other two kittens keep their own coats.
    EXPECT_EQ(mother.Find("Kitten2")->Get<ModelRenderer>()->coat.name, "kitten_grey_tabby");
    EXPECT_EQ(mother.Find("Kitten3")->Get<ModelRenderer>()->coat.name, "kitten_snow");
}

TEST_F(MainSceneTest, LevelOneShowsTheNineGiftsPointEightSecondsApart) {
    Play(1);
    const auto& T = gm->LongScene[1].Targets;
    const double t0 = levelStart + kDt;
    for (int i = 1; i <= 9; ++i) {
        // Gift 1 is due at 5 s, gift 3 at 5 + 0.8 * 2 = 6.6 s and gift 9 at 11.4 s, all counted
        // from the routine's second frame.
        double due = t0 + 5 + 0.8 * (i - 1);
        RunUntil(due - kDt);
        EXPECT_FALSE(shown(T[static_cast<size_t>(i)])) << "T[" << i << "] early";
        RunUntil(due + kDt);
        EXPECT_TRUE(shown(T[static_cast<size_t>(i)])) << "T[" << i << "] late";
    }
    EXPECT_FALSE(gm->LongScene[1].SceneCamera[0]->renders());
    EXPECT_TRUE(gm->LongScene[1].SceneCamera[1]->renders());
    ASSERT_GE(RunUntilPan(), 0);
    EXPECT_TRUE(shown(T[10]));
    EXPECT_FALSE(shown(T[1]));
    EXPECT_FALSE(shown(T[0]));
    for (size_t i = 2; i <= 9; ++i) EXPECT_TRUE(shown(T[i])) << "T[" << i << "] stays";
}

TEST_F(MainSceneTest, LevelTwoSwapsItsPropsAndLeavesSceneCameraOneOn) {
    Play(2);
    const auto& T = gm->LongScene[2].Targets;
    const double t0 = levelStart + kDt;
    RunUntil(t0 + 7 + kDt);
    EXPECT_TRUE(shown(T[1]));
    EXPECT_TRUE(gm->LongScene[2].SceneCamera[1]->renders());
    ASSERT_GE(RunUntilPan(), 0);
    EXPECT_FALSE(shown(T[0]));
    EXPECT_FALSE(shown(T[1]));
    EXPECT_TRUE(shown(T[2]));
    EXPECT_TRUE(shown(T[3]));
    w.Seconds(5);
    // Camera 1 and the main camera both render from here on, so the next check is what proves that
    // the player sees the main one.
    EXPECT_TRUE(gm->LongScene[2].SceneCamera[1]->renders()) << "still on after the routine";
    EXPECT_EQ(w->renderer().ActiveCamera(), gm->MainCamera.Get()) << "the main camera draws over it";
}

TEST_F(MainSceneTest, LevelThreeShowsItsActorAndNeverTouchesSceneCameraOne) {
    Play(3);
    const LongCutScene& ls = gm->LongScene[3];
    w.Frames(1);
    EXPECT_TRUE(shown(ls.Targets[0]));
    EXPECT_TRUE(ls.SceneCamera[0]->renders());
    // Switched on by hand because it starts off: a routine that hid it would otherwise go
    // unnoticed.
    ls.SceneCamera[1]->object().Show();  // whatever state it is in, the routine leaves it
    ASSERT_GE(RunUntilPan(), 0);
    EXPECT_FALSE(ls.SceneCamera[0]->renders());
    EXPECT_TRUE(ls.SceneCamera[1]->renders());
}

TEST_F(MainSceneTest, LevelsFourToEightSwitchSceneCamerasAfterTheirFirstWait) {
    // Indexed by id - 4: level 4 waits 6 s, levels 5 to 8 wait 5 s.
    const double w1[] = {6, 5, 5, 5, 5};
    for (int id = 4; id <= 8; ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        // Loads the scene anew for each level and replaces gm and levelStart, so the references
        // and t0 below must be taken after it.
        Play(id);
        const LongCutScene& ls = gm->LongScene[static_cast<size_t>(id)];
        const double t0 = levelStart + kDt;
        RunUntil(t0 + w1[id - 4] - kDt);
        EXPECT_TRUE(ls.SceneCamera[0]->renders());
        EXPECT_FALSE(ls.SceneCamera[1]->renders());
        RunUntil(t0 + w1[id - 4] + kDt);
        EXPECT_FALSE(ls.SceneCamera[0]->renders());
        EXPECT_TRUE(ls.SceneCamera[1]->renders());
    }
}

TEST_F(MainSceneTest, SceneCamerasGlideWhileTheyAreShownAndLevelZerosActorsAnimate) {
    Play(1);
    // Refers into the scene of level 1, so it is read only before Play(0) loads the next one. The
    // positions are copied for the comparison.
    Transform& c0 = gm->LongScene[1].SceneCamera[0]->transform();
    const Vec3 before = c0.localPosition;
    w.Seconds(3);
    const Vec3 during = c0.localPosition;
    EXPECT_GT(Distance(before, during), 0.5f);
    EXPECT_LT(Distance(during, Vec3{4.5f, 2.6f, -5}), Distance(before, Vec3{4.5f, 2.6f, -5})) << "toward the dolly's end";

    Play(0);
    const auto& T = gm->LongScene[0].Targets;
    // 11.5 s lies between the throw flag's rise at 11 s and its fall at 12 s; 13.5 s below
    // likewise falls in the run from 13 to 14 s.
    RunUntil(levelStart + kDt + 11.5);
    EXPECT_EQ(T[1]->Get<Animator>()->currentState(), "BoyThrow");
    RunUntil(levelStart + kDt + 13.5);
    EXPECT_EQ(T[0]->Get<Animator>()->currentState(), "MotherCatRun");
}

// Level 9 has no opening scene, so its own pan and briefing are soon over. AfterFirstCamera is
// then called by hand with the key back at 0 to reach the tutorial.
TEST_F(MainSceneTest, TutorialPagesTurnAndTheLastOneStartsThePan) {
    Play(9);
    ASSERT_GE(RunUntilPan(), 0);
    w.Seconds(5);  // past the first briefing
    // With the flag down here, its being up after the last page can only come from the tutorial.
    ASSERT_FALSE(gm->StartScene);
    store().WriteInt("Tutorial", 0);
    gm->AfterFirstCamera();
    EXPECT_TRUE(shown(gm->TutorialCanvas));
    EXPECT_TRUE(gm->MainCamera->renders());
    const auto& page = gm->TutorialPanel;
    ASSERT_EQ(page.size(), 3u);
    ASSERT_EQ(gm->TutorialCanvas->object().childCount(), 3u);
    EXPECT_TRUE(shown(page[0]));

    // The number a button passes is the index of the page to show next, so 3, the page count,
    // means there is none left.
    Click("TutorialCanvas/Page0/Next");  // passes 1
    EXPECT_TRUE(shown(page[1]));
    EXPECT_FALSE(shown(page[0]));
    Click("TutorialCanvas/Page1/Next");
    EXPECT_TRUE(shown(page[2]));
    EXPECT_FALSE(shown(page[1]));
    EXPECT_FALSE(gm->StartScene);

    Click("TutorialCanvas/Page2/Next");  // passes n = 3: the last page
    for (auto& p : page) EXPECT_FALSE(shown(p));
    EXPECT_TRUE(shown(gm->TutorialCanvas)) << "the canvas itself stays";
    EXPECT_EQ(store().ReadInt("Tutorial"), 1);
    EXPECT_TRUE(gm->StartScene);

    int clicks = Plays("click");
    // 4 and 0 lie outside the 1 to 3 that the buttons pass: they still click but show no page.
    gm->TutorialFun(4);
    gm->TutorialFun(0);
    EXPECT_EQ(Plays("click"), clicks + 2);
    for (auto& p : page) EXPECT_FALSE(shown(p));
}

TEST_F(MainSceneTest, AfterFirstCameraWithTheTutorialSeenStartsThePanAtOnce) {
    Play(11);
    store().WriteInt("Tutorial", 1);
    w.Seconds(6);
    gm->AfterFirstCamera();
    EXPECT_TRUE(gm->StartScene);
    EXPECT_FALSE(shown(gm->TutorialCanvas));
    EXPECT_FALSE(shown(gm->ButonsCanvas));
    // Slot 9 holds the content of level 11; ids and slots differ for some levels.
    EXPECT_TRUE(shown(gm->Levels[9]));
}

TEST_F(MainSceneTest, ContentHooksWriteTheFirstCameraKeyAndHideTheFade) {
    Play(0);
    // Shown first, so that the check below proves the hook hid it.
    gm->FadeImage->object().Show();
    gm->FadeImageFalse();
    EXPECT_FALSE(shown(gm->FadeImage));
    gm->OnFiestCamera();
    // This is a key in the store, separate from the controller's StartScene flag that marks a
    // running pan.
    EXPECT_EQ(store().ReadInt("StartScene"), 1);
}

} // namespace
} // namespace pt::test
