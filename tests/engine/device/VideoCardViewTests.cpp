// The stand-in video's overlay: built when a video starts, its reel moving on, its close button
// skipping the video, presses kept from the game beneath, kept over a scene load, gone at the end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/Device.hpp"
#include "engine/device/StandInVideoNetwork.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

class VideoCardViewTest : public ::testing::Test {
protected:
    VideoCardViewTest() {
        // The button's anchors span the whole canvas with no size offset, so a tap in the middle
        // of the screen hits it unless something lies on top.
        content_.Write("scenes/Game.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Play", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image"}, {"type": "Button"}]}]}]})");
        content_.Write("scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
        w_ = std::make_unique<test::World>(content_.path());
        w().Load("Game");
        w()->Find("Canvas/Play")->Get<Button>()->AddClickHandler([this] { ++gameClicks_; });
        net().Initialize("3817265");
        // Loading takes up to about a second, so 1.1 seconds leaves the video ready before a test
        // body runs.
        w().Seconds(1.1);
    }
    test::World& w() { return *w_; }
    VideoAdNetwork& net() { return w()->device().videoNetwork(); }
    // Null while no overlay is up. Ask again after stepping frames instead of keeping the pointer,
    // as the overlay comes and goes with the video.
    Object* Overlay() { return w()->device().videoCardView().root().Get(); }
    void StartVideo() {
        ASSERT_TRUE(net().IsReady("rewardedVideo"));
        net().Show("rewardedVideo", [this](ShowResult r) { results_.push_back(r); });
        // The overlay is built while stepping, not inside Show, so one frame passes before tests
        // look for it.
        w().Frames(1);
    }

    test::ContentFolder content_;
    std::unique_ptr<test::World> w_;
    std::vector<ShowResult> results_;
    int gameClicks_ = 0;
};

TEST_F(VideoCardViewTest, TheOverlayPlaysItsReelAndGoesAtTheEnd) {
    EXPECT_EQ(Overlay(), nullptr);
    StartVideo();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(w()->device().videoCardView().shot(), 0);
    std::vector<int> shots;
    // At most 180 frames follow the one in StartVideo, enough for three seconds. Noting a shot
    // only when it changes reduces them to 0, 1, 2, 3, which shows that none is skipped or
    // repeated.
    for (int i = 0; i < 3 * 60 && results_.empty(); ++i) {
        w().Frames(1);
        int s = w()->device().videoCardView().shot();
        if (shots.empty() || shots.back() != s) shots.push_back(s);
    }
    EXPECT_EQ(shots, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(results_, (std::vector<ShowResult>{ShowResult::Finished}));
    w().Frames(1);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(w()->Find("VideoCard"), nullptr);
}

TEST_F(VideoCardViewTest, ItsCloseButtonSkipsAndTheGameBeneathGetsNoPress) {
    StartVideo();
    Vec2 middle = w()->ui().screenSize() * 0.5f;
    w()->ui().Tap(middle);
    EXPECT_EQ(gameClicks_, 0) << "the backdrop takes the press";

    Object* close = Overlay()->Find("Close");
    ASSERT_NE(close, nullptr);
    // Tapping the centre of the button's real rectangle tests its placement and hit order too,
    // which calling PressClose would bypass.
    w()->ui().Tap(close->Get<RectTransform>()->screenRect().center());
    w().Frames(2);
    EXPECT_EQ(results_, (std::vector<ShowResult>{ShowResult::Skipped}));
    EXPECT_EQ(Overlay(), nullptr);
    // The same point that gave no click before now gives one, so it was the overlay that held the
    // first tap back.
    w()->ui().Tap(middle);
    EXPECT_EQ(gameClicks_, 1) << "the game's button answers again";
}

TEST_F(VideoCardViewTest, AVideoPlaysOnOverASceneLoad) {
    StartVideo();
    // The new scene has no canvas at all, so the overlay cannot be leaning on the one it started
    // over.
    w().Load("Other");
    w().Frames(1);
    EXPECT_NE(Overlay(), nullptr);
    w().Seconds(3);
    EXPECT_EQ(results_, (std::vector<ShowResult>{ShowResult::Finished}));
}

} // namespace
} // namespace pt
