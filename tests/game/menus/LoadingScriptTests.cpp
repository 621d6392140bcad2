// The loading screen opens its scene 4.8 s of game time after it starts, not before, and stands
// still while the game is paused.
#include <gtest/gtest.h>

#include "engine/runtime/Scene.hpp"
#include "game/menus/LoadingScript.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

class LoadingScriptTest : public ::testing::Test {
protected:
    // Target is written whatever name is asked for, so the tests with a missing or empty name
    // differ from the good one in that name alone.
    void Screen(const std::string& sceneToLoad) {
        content_.Write("scenes/Loading.json", R"({"objects": [{"name": "Loading", "components": [
            {"type": "LoadingScript", "sceneToLoad": ")" + sceneToLoad + R"("}]}]})");
        content_.Write("scenes/Target.json", R"({"objects": [{"name": "Arrived"}]})");
        world_ = std::make_unique<test::World>(content_.path());
        world_->Load("Loading");
    }
    test::World& world() { return *world_; }
    // Steps until the scene changes (at most `limit` frames); the game time of that frame.
    double TimeOfLoad(int limit = 2000) {
        // The name is checked after every single frame, so the time returned is that of the very
        // frame in which the scene changed.
        for (int i = 0; i < limit; ++i) {
            world().Frames(1);
            if (world()->name() != "Loading") return world()->time().time;
        }
        // A negative time makes the caller's lower bound fail, so a scene that never opens is
        // reported and does not loop forever.
        return -1;
    }

    test::ContentFolder content_;
    std::unique_ptr<test::World> world_;
};

TEST_F(LoadingScriptTest, OpensTheSceneInTheFirstFrameAfterTheWait) {
    Screen("Target");
    // The script starts in this first frame, so the wait is measured from the time read after it.
    world().Frames(1);
    double started = world()->time().time;
    double loaded = TimeOfLoad();
    EXPECT_EQ(world()->name(), "Target");
    EXPECT_NE(world()->Find("Arrived"), nullptr);
    // The small tolerance absorbs rounding in the summed frame times. The upper bound allows less
    // than one frame of 1/60 s beyond the wait.
    EXPECT_GE(loaded - started, 4.8 - 1e-6);
    EXPECT_LT(loaded - started, 4.8 + 1.0 / 60);
}

// 60 frames are about 1 s, and the ten paused seconds alone would be longer than the wait if they
// counted. Another 3.7 s makes about 4.7, still short of 4.8, and the last 0.2 s takes it to about
// 4.9.
TEST_F(LoadingScriptTest, TheWaitStandsStillWhileTheGameIsPaused) {
    Screen("Target");
    world().Frames(60);
    world()->SetTimeScale(0);
    world().Seconds(10);
    EXPECT_EQ(world()->name(), "Loading");
    world()->SetTimeScale(1);
    world().Seconds(3.7);
    EXPECT_EQ(world()->name(), "Loading");
    world().Seconds(0.2);
    EXPECT_EQ(world()->name(), "Target");
}

TEST_F(LoadingScriptTest, AMissingSceneIsRefusedAndTheScreenStays) {
    Screen("NoSuchScene");
    // Five seconds is past the 4.8 s wait, so the load has been tried by then.
    world().Seconds(5);
    EXPECT_EQ(world()->name(), "Loading");
    EXPECT_TRUE(world().log().HasFragment("'NoSuchScene'")) << "the refused load names the scene";
}

TEST_F(LoadingScriptTest, AnEmptySceneNameIsReportedAtOnce) {
    Screen("");
    // No frame has run yet, so the message must come from loading the screen and not from the end
    // of the wait.
    EXPECT_TRUE(world().log().HasFragment("sceneToLoad is empty"));
    world().Seconds(5);
    EXPECT_EQ(world()->name(), "Loading");
}

} // namespace
} // namespace pt
