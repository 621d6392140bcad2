// The real main menu drawn offscreen (SDL's offscreen driver, Mesa's software GL): the overlay
// covers everything at first; afterwards the street shows around the menu, and the play button
// is drawn where the UI lays it out. The pictures are kept in the build folder (screenshots/).
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/menus/MenuManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

class MainMenuPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        surface_ = RenderSurface::OpenOffscreen(kWidth, kHeight, error);
        ASSERT_TRUE(surface_) << "cannot draw offscreen on this machine: " << error
                              << " (needs SDL's offscreen driver and Mesa's EGL; see tools/packages.txt)";
        world_ = std::make_unique<test::World>();
        world_->scene().renderer().SetScreenSize(kWidth, kHeight);
        ASSERT_TRUE(world_->scene().renderer().StartDrawing(error)) << error;
        world_->Load("MainMenu");
    }
    void TearDown() override {
        world_.reset();  // GL objects go while the context is still there
        surface_.reset();
    }
    test::World& w() { return *world_; }

    Bitmap Shoot(const std::string& name) {
        w().Frames(2);
        Bitmap b = w()->renderer().Capture();
        std::filesystem::path dir = std::filesystem::path(PT_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(WritePng(dir / (name + ".png"), b, error)) << error;
        return b;
    }
    Color At(const Bitmap& b, Vec2 p) { return b.At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    Vec2 Centre(const std::string& path) { return w()->Find(path)->Get<RectTransform>()->screenRect().center(); }
    Vec2 Project(const std::string& path) {
        Vec3 s = w()->Find("BackCamera")->Get<Camera>()->WorldToScreen(w()->Find(path)->transform.position(), kWidth, kHeight);
        return {s.x, s.y};
    }

    std::unique_ptr<RenderSurface> surface_;
    std::unique_ptr<test::World> world_;
};

double Changed(const Bitmap& a, const Bitmap& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 24) ++n;
    return static_cast<double>(n) / static_cast<double>(a.rgba.size() / 4);
}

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
