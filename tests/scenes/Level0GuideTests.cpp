// What level 0 shows a newcomer on the real level scene: the tutorial pages before the first
// briefing (and again from the pause dialog), and the overhead map of the route that the briefing
// asks the player to follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/objectives/RouteMap.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

const char* const kPages[] = {"TutorialCanvas/Page0", "TutorialCanvas/Page1", "TutorialCanvas/Page2"};
const char* const kMap = "ControlsCanvas/MiniMap";

class Level0Guide : public MainSceneTest {
protected:
    void TearDown() override { w.ExpectNoErrors(); }

    std::string TextOf(const std::string& path) { return find(path).Get<Text>()->text; }
    std::vector<bool> PagesShown() {
        std::vector<bool> out;
        for (const char* p : kPages) out.push_back(shown(p));
        return out;
    }
    RectTransform& Rect(const std::string& path) { return *find(path).Get<RectTransform>(); }
    Image& Mark(int i) { return *find(std::string(kMap) + "/Checkpoint" + std::to_string(i)).Get<Image>(); }
};

TEST_F(Level0Guide, TheFirstPlayReadsTheTutorialBeforeTheBriefingAndALaterPlayDoesNot) {
    Play(0);  // a fresh store: the tutorial was never read
    const double t0 = levelStart + kDt;
    RunUntil(t0 + 17 - kDt);
    EXPECT_FALSE(shown(gm->TutorialCanvas)) << "the opening scene plays first";
    RunUntil(t0 + 17 + kDt);
    ASSERT_TRUE(shown(gm->TutorialCanvas));
    EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(TextOf("TutorialCanvas/Page0/Message"), "Drag the stick on the left to walk.");
    EXPECT_TRUE(gm->MainCamera->renders()) << "the kitten is in view behind the pages";
    EXPECT_FALSE(gm->StartScene) << "no pan under the pages";
    for (size_t i : {0u, 1u, 3u}) EXPECT_FALSE(shown(gm->LongScene[0].Targets[i])) << "the opening's actors went";
    EXPECT_FALSE(gm->LongScene[0].SceneCamera[1]->renders());
    // Left alone, the pages wait: no briefing opens behind them.
    w.Seconds(8);
    EXPECT_FALSE(shown(gm->InfoBox));
    EXPECT_FALSE(shown(gm->ButonsCanvas));

    Click("TutorialCanvas/Page0/Next");
    EXPECT_EQ(PagesShown(), (std::vector<bool>{false, true, false}));
    Click("TutorialCanvas/Page1/Next");
    EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(TextOf("TutorialCanvas/Page2/Message"), "Follow the map and finish each level's mission.");
    EXPECT_EQ(store().ReadInt("Tutorial"), 0);
    Click("TutorialCanvas/Page2/Next");
    EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(store().ReadInt("Tutorial"), 1);
    ASSERT_TRUE(gm->StartScene) << "the last page starts the briefing pan";
    w.Seconds(gm->CutSceneNo[0].TimeOfScene + 2 * kDt);
    ASSERT_TRUE(shown(gm->InfoBox));
    EXPECT_EQ(TextOf("GameCanvas/InfoBox/Message"), "Follow the map and reach at checkpoint.");

    // The replay: straight from the opening to the pan, no pages.
    Click("GameCanvas/InfoBox/OK");
    Play(0);
    RunUntil(levelStart + kDt + 17 + kDt);
    EXPECT_TRUE(gm->StartScene);
    EXPECT_FALSE(shown(gm->TutorialCanvas));
    EXPECT_TRUE(find(kPages[0]).activeSelf()) << "page 0 waits as the content has it";
}

TEST_F(Level0Guide, HowToPlayOnThePauseDialogShowsThePagesAndReturnsToIt) {
    store().WriteInt("Tutorial", 1);
    PlayToControls(0);
    Click("ControlsCanvas/PauseButton");
    ASSERT_TRUE(shown(gm->PauseBox));
    EXPECT_EQ(TextOf("GameCanvas/PauseBox/HowToPlay/Label"), "How to play");
    // It is a real button on screen, on top where it is drawn.
    Vec2 at = Rect("GameCanvas/PauseBox/HowToPlay").screenRect().center();
    ASSERT_EQ(w->ui().HitTest(at), find("GameCanvas/PauseBox/HowToPlay").Get<Button>());
    w->ui().Tap(at);
    EXPECT_FALSE(shown(gm->PauseBox));
    ASSERT_TRUE(shown(gm->TutorialCanvas));
    EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(TurnTutorialPages(), 3);
    EXPECT_FALSE(shown(gm->TutorialCanvas));
    EXPECT_TRUE(shown(gm->PauseBox)) << "back where the player came from";
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(gm->StartScene) << "reading it again starts no briefing";
    w.Seconds(gm->CutSceneNo[0].TimeOfScene + 1);
    EXPECT_FALSE(shown(gm->InfoBox));
    Click("GameCanvas/PauseBox/Resume");
    EXPECT_TRUE(shown(gm->Joystick));
    // Read a second time, the pages start from the first again.
    Click("ControlsCanvas/PauseButton");
    Click("GameCanvas/PauseBox/HowToPlay");
    EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
}

TEST_F(Level0Guide, TheMapShowsTheRouteTheCheckpointsAndTheKitten) {
    store().WriteInt("Tutorial", 1);
    Play(0);
    EXPECT_FALSE(shown(kMap)) << "not during the opening";
    ASSERT_GE(RunUntilPan(), 0);
    w.Seconds(gm->CutSceneNo[0].TimeOfScene + 2 * kDt);
    ASSERT_TRUE(shown(gm->InfoBox));
    EXPECT_FALSE(shown(kMap)) << "not under the briefing";
    Click("GameCanvas/InfoBox/OK");
    w.Frames(1);
    ASSERT_TRUE(shown(kMap));
    EXPECT_TRUE(gm->MiniMap.Get() == find(kMap).Get<Image>()) << "the controller's MiniMap is this map";
    RouteMap& map = *find(kMap).Get<RouteMap>();

    // Five checkpoint marks where the checkpoints are, and the route drawn between them.
    std::vector<DirectionCheckpoint*> route;
    for (const ObjectHandle& cp : map.Checkpoints) route.push_back(cp->Get<DirectionCheckpoint>());
    ASSERT_EQ(route.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        Vec2 expect = map.MapPoint(route[static_cast<size_t>(i)]->transform().position());
        Vec2 at = Mark(i).object().Get<RectTransform>()->anchoredPosition;
        EXPECT_NEAR(at.x, expect.x, 0.01f) << i;
        EXPECT_NEAR(at.y, expect.y, 0.01f) << i;
    }
    EXPECT_TRUE(find(std::string(kMap) + "/Dot0").activeInHierarchy());
    // Every mark lies inside the map.
    UiRect frame = Rect(kMap).screenRect();
    for (Object* child : find(kMap).children()) {
        UiRect r = child->Get<RectTransform>()->screenRect();
        EXPECT_TRUE(frame.Contains(r.center())) << child->name;
    }
    // The first checkpoint is the one to reach, and stands out.
    const Color next = Mark(0).color, ahead = Mark(1).color;
    EXPECT_NE(next, ahead);
    EXPECT_GT(Mark(0).object().Get<RectTransform>()->sizeDelta.x, Mark(1).object().Get<RectTransform>()->sizeDelta.x);

    // The kitten's mark follows the kitten.
    RectTransform& kittenMark = Rect(std::string(kMap) + "/Kitten");
    Vec2 before = kittenMark.anchoredPosition;
    Vec2 spawn = map.MapPoint(gm->Player->transform.position());
    EXPECT_NEAR(before.x, spawn.x, 0.01f);
    EXPECT_NEAR(before.y, spawn.y, 0.01f);
    gm->Player->transform.SetPosition(route[0]->transform().position() + Vec3{0, 0.05f, 0});
    w.Frames(3);
    EXPECT_GT(kittenMark.anchoredPosition.y, before.y + 10) << "walked north on the map";

    // Reached, the first mark turns grey and the second is the one to reach.
    w.Seconds(2.5);
    ASSERT_FALSE(map.Checkpoints[0]) << "the checkpoint was reached and removed";
    EXPECT_NE(Mark(0).color, next);
    EXPECT_NE(Mark(0).color, ahead);
    EXPECT_EQ(Mark(1).color, next);
    // It comes and goes with the controls: under the pause dialog it is hidden.
    Click("ControlsCanvas/PauseButton");
    EXPECT_FALSE(shown(kMap));
    Click("GameCanvas/PauseBox/Resume");
    EXPECT_TRUE(shown(kMap));
    EXPECT_EQ(TextOf("GameCanvas/InfoBox/Message"), "Follow the map and reach at checkpoint.") << "the briefing is unchanged";
}

TEST_F(Level0Guide, OtherLevelsHaveNoMap) {
    for (int level : {1, 4, 7}) {
        PlayToControls(level);
        w.Frames(2);
        EXPECT_TRUE(shown(gm->Joystick)) << level;
        EXPECT_FALSE(shown(kMap)) << level;
    }
}

}  // namespace
}  // namespace pt::test
