// The real "Loading" scene: it opens the level scene 4.8 s after it starts, and not before.
#include <gtest/gtest.h>

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// The real loading screen beside a level scene of our own, so the test hears exactly which scene
// it opens, whatever state the real level scene is in; one frame played.
class LoadingBesideAStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        content.CopyFromGame("scenes/Loading.json");
        content.Write("scenes/MainScene.json", R"({"objects": [{"name": "LevelStandIn"}]})");
        content.CopyFromGame("materials/loading.json");
        w.Load("Loading");
        w.Frames(1);
    }
    test::ContentFolder content;
    test::World w{content.path()};
};

TEST_F(LoadingBesideAStandIn, OpensTheLevelScene4_8SecondsAfterItStarts) {
    w.Seconds(4.8 - 2.0 / 60);
    EXPECT_EQ(w->name(), "Loading");
    w.Frames(2);
    EXPECT_EQ(w->name(), "MainScene");
    EXPECT_NE(w->Find("LevelStandIn"), nullptr);
    EXPECT_EQ(w->Find("Loading"), nullptr) << "the loading screen is gone";
}

TEST_F(LoadingBesideAStandIn, TheBarFillsEvenlyOverTheWait) {
    Image* filler = w->Find("Canvas/Bar/Filler")->Get<Image>();
    ASSERT_NE(filler, nullptr);
    EXPECT_LT(filler->fillAmount, 0.01f) << "empty at the start";
    w.Seconds(2.4 - 1.0 / 60);
    EXPECT_NEAR(filler->fillAmount, 0.5f, 0.01f) << "half way at half the wait";
    w->SetTimeScale(0);
    w.Seconds(1);
    EXPECT_NEAR(filler->fillAmount, 0.5f, 0.01f) << "stands still while game time does";
    w->SetTimeScale(1);
    w.Seconds(2.4 - 2.0 / 60);
    EXPECT_GT(filler->fillAmount, 0.99f) << "full as the level scene opens";
    EXPECT_EQ(w->name(), "Loading");
}

TEST(LoadingScene, TheRealSceneReads) {
    test::World w;
    w.Load("Loading");
    w.Frames(1);
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
}

} // namespace
} // namespace pt
