// The test yard drawn offscreen: the kitten is on screen where the follow camera puts it, in the
// coat the store chose, and the picture of the three dressed kittens beside it changes with the
// coat. The pictures are kept in the build folder (screenshots/KittenYard_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// The mean colour of a small square around a screen point.
Color MeanAround(const Bitmap& b, Vec3 p, int half = 3) {
    Color sum(0, 0, 0, 0);
    int n = 0;
    for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y)
        for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x) {
            Color c = b.At(x, y);
            sum = Color(sum.r + c.r, sum.g + c.g, sum.b + c.b, 0);
            ++n;
        }
    return Color(sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n));
}

class KittenYardPicture : public ::testing::Test {
protected:
    // Draws the yard after a second of play with the coat stored under "SelectedObject[0]".
    Bitmap Shoot(int coat, const std::string& name) {
        std::string error;
        auto surface = RenderSurface::OpenOffscreen(kWidth, kHeight, error);
        // No silent pass: a machine without a working GL ES 3.0 must say so.
        EXPECT_TRUE(surface) << "cannot draw offscreen on this machine: " << error;
        if (!surface) return {};
        Bitmap picture;
        {
            test::World world;
            ProgressStore(world->store()).WriteInt(StoreKeys::SelectedObject(0), coat);
            world->renderer().SetScreenSize(kWidth, kHeight);
            EXPECT_TRUE(world->renderer().StartDrawing(error)) << error;
            world.Load("KittenYard");
            world.Seconds(1.0);
            picture = world->renderer().Capture();
            Camera* camera = world->renderer().ActiveCamera();
            EXPECT_EQ(camera, world->Find("MainCamera")->Get<Camera>());
            // The coat on the rump, which the camera behind the kitten sees beside the tail.
            Vec3 flank = world->Find("Kitten/Model")->transform.TransformPoint({0.03f, 0.36f, -0.2f});
            bodyOnScreen = camera->WorldToScreen(flank, kWidth, kHeight);
            std::filesystem::path dir = std::filesystem::path(PT_BINARY_DIR) / "screenshots";
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(WritePng(dir / ("KittenYard_" + name + ".png"), picture, error)) << error;
        }  // the world's GL objects go while the context is still there
        return picture;
    }
    Vec3 bodyOnScreen{};
};

TEST_F(KittenYardPicture, KittenWearsTheStoredCoatWhereTheCameraPutsIt) {
    Bitmap ginger = Shoot(0, "ginger");
    ASSERT_EQ(ginger.width, kWidth);
    Vec3 at = bodyOnScreen;
    ASSERT_GT(at.z, 2) << "in front of the camera";
    ASSERT_GT(at.x, 0);
    ASSERT_LT(at.x, kWidth);
    Color g = MeanAround(ginger, at);
    EXPECT_GT(g.r, g.b + 0.2f) << "a ginger coat is orange";

    Bitmap black = Shoot(2, "black");
    Color k = MeanAround(black, at);
    EXPECT_LT(k.r + k.g + k.b, (g.r + g.g + g.b) / 2) << "the black coat is dark where the ginger one was";

    Bitmap snow = Shoot(7, "snow");
    Color s = MeanAround(snow, at);
    EXPECT_GT(s.b, g.b + 0.2f) << "the snow coat is white, not orange";
}

}  // namespace
}  // namespace pt
