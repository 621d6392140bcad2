// The self-removing object: gone 2 s of game time after it starts, not before; the wait stands
// still while the game is paused and begins only when the object is first shown.
#include <gtest/gtest.h>

#include "game/menus/AfterSomeSeconds.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

class AfterSomeSecondsTest : public ::testing::Test {
protected:
    void Scene(bool shown) {
        content_.Write("scenes/Hint.json", std::string(R"({"objects": [{"name": "Hint", "active": )") +
                                               (shown ? "true" : "false") + R"(, "components": [{"type": "AfterSomeSeconds"}]}]})");
        world_ = std::make_unique<test::World>(content_.path());
        world_->Load("Hint");
    }
    test::World& w() { return *world_; }
    bool Gone() { return w()->Find("Hint") == nullptr; }

    test::ContentFolder content_;
    std::unique_ptr<test::World> world_;
};

TEST_F(AfterSomeSecondsTest, RemovesItsObject2SecondsAfterItStarts) {
    Scene(true);
    w().Frames(1);
    w().Seconds(2 - 2.0 / 60);
    EXPECT_FALSE(Gone());
    w().Frames(3);
    EXPECT_TRUE(Gone());
}

TEST_F(AfterSomeSecondsTest, WhileTheGameIsPausedTheObjectStays) {
    Scene(true);
    w().Frames(1);
    w().Seconds(1);
    w()->SetTimeScale(0);
    w().Seconds(10);
    EXPECT_FALSE(Gone());
    w()->SetTimeScale(1);
    w().Seconds(1 - 2.0 / 60);
    EXPECT_FALSE(Gone()) << "the paused seconds did not count";
    w().Frames(3);
    EXPECT_TRUE(Gone());
}

TEST_F(AfterSomeSecondsTest, AHiddenObjectCountsFromWhenItIsShown) {
    Scene(false);
    w().Seconds(5);
    ASSERT_FALSE(Gone());
    w()->Find("Hint")->Show();
    w().Seconds(2 - 2.0 / 60);
    EXPECT_FALSE(Gone());
    w().Frames(3);
    EXPECT_TRUE(Gone());
}

} // namespace
} // namespace pt
