// The real main menu drawn offscreen (SDL's offscreen driver, Mesa's software GL): the overlay
// covers everything at first; afterwards the street shows around the menu, and the play button
// is drawn where the UI lays it out. The pictures are kept in the build folder (screenshots/).
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/menus/MenuManager.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

class MainMenuPicture : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<test::World>();
        std::string error;
        ASSERT_TRUE(picture_.Open(w().scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
        world_->Load("MainMenu");
    }
    void TearDown() override {
        world_.reset();  // GL objects go while the context is still there
        picture_.Close();
    }
    test::World& w() { return *world_; }

    Bitmap Shoot(const std::string& name) {
        w().Frames(2);
        return picture_.Take(name);
    }
    Vec2 Centre(const std::string& path) { return w()->Find(path)->Get<RectTransform>()->screenRect().center(); }
    Vec2 Project(const std::string& path) {
        Vec3 s = w()->Find("BackCamera")->Get<Camera>()->WorldToScreen(w()->Find(path)->transform.position(), kWidth, kHeight);
        return {s.x, s.y};
    }

    test::OffscreenPicture picture_{kWidth, kHeight};
    std::unique_ptr<test::World> world_;
};

using test::At;
using test::Changed;

TEST_F(MainMenuPicture, TheOverlayGivesWayToTheMenuOverTheStreet) {
    Bitmap loading = Shoot("MainMenu_loading");
    // The overlay's plain backdrop where the street's ground will be.
    Color corner = loading.At(8, kHeight - 8);
    EXPECT_LT(corner.g, 0.35f) << "the dark overlay covers the street";

    w().Seconds(MenuManager::kWaitSeconds + 4);
    Bitmap menu = Shoot("MainMenu_menu");
    EXPECT_GT(Changed(loading, menu), 0.5);
    Color play = At(menu, Centre("MainCanvas/Panel/Play"));
    EXPECT_GT(play.g, play.r + 0.2f) << "the green play button where the UI lays it out";
    Color ground = menu.At(8, kHeight - 8);
    EXPECT_GT(ground.g, ground.b + 0.2f) << "the lawn of the street fills the lower corner";
    Color house = At(menu, Project("Backdrop/HouseLeft/Walls"));
    EXPECT_GT(house.r, house.g + 0.2f) << "the brick house stands where the camera puts it";
}

} // namespace
} // namespace pt
