// The real "Loading" scene: it opens the level scene 4.8 s after it starts, and not before, and
// names the level it opens with that level's picture.
#include <gtest/gtest.h>

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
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

// The level about to open, numbered as on the selector's buttons, with its own picture; a level
// no file has (the level scene then opens the selector) shows neither.
TEST(LoadingScene, TheRealSceneShowsTheLevelItOpens) {
    struct Case {
        int level;
        const char* title;    // empty: title and picture hidden
        const char* picture;
    } cases[] = {{0, "Level 1", "level_0"}, {5, "Level 6", "level_5"}, {13, "Level 14", "level_13"}, {14, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        test::World w;
        ProgressStore(w->store()).WriteInt(StoreKeys::Level, c.level);
        w.Load("Loading");
        w.Frames(1);
        EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
        Object* title = w->Find("Canvas/Title");
        Object* picture = w->Find("Canvas/Picture");
        ASSERT_TRUE(title && picture);
        EXPECT_EQ(title->activeInHierarchy(), *c.title != 0);
        EXPECT_EQ(picture->activeInHierarchy(), *c.title != 0);
        if (*c.title == 0) continue;
        EXPECT_EQ(title->Get<Text>()->text, c.title);
        EXPECT_EQ(picture->Get<Image>()->sprite.name, c.picture);
    }
}

TEST_F(LoadingBesideAStandIn, ALevelSceneWithoutRecordsLeavesTheTitleAndPictureOut) {
    EXPECT_FALSE(w->Find("Canvas/Title")->activeInHierarchy());
    EXPECT_FALSE(w->Find("Canvas/Picture")->activeInHierarchy());
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
}

} // namespace
} // namespace pt
