// The test yard drawn offscreen: the kitten is on screen where the follow camera puts it, in the
// coat the store chose, and the picture of the three dressed kittens beside it changes with the
// coat. The pictures are kept in the build folder (screenshots/KittenYard_*.png).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

using test::MeanAround;

class KittenYardPicture : public ::testing::Test {
protected:
    // Draws the yard after a second of play with the coat stored under "SelectedObject[0]".
    Bitmap Shoot(int coat, const std::string& name) {
        test::OffscreenPicture offscreen(kWidth, kHeight);
        Bitmap picture;
        {
            test::World world;
            ProgressStore(world->store()).WriteInt(StoreKeys::SelectedObject(0), coat);
            std::string error;
            // No silent pass: a machine without a working GL ES 3.0 must say so.
            EXPECT_TRUE(offscreen.Open(world.scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
            if (!offscreen.open()) return {};
            world.Load("KittenYard");
            world.Seconds(1.0);
            picture = offscreen.Take("KittenYard_" + name);
            Camera* camera = world->renderer().ActiveCamera();
            EXPECT_EQ(camera, world->Find("MainCamera")->Get<Camera>());
            // The coat on the rump, which the camera behind the kitten sees beside the tail.
            Vec3 flank = world->Find("Kitten/Model")->transform.TransformPoint({0.03f, 0.36f, -0.2f});
            bodyOnScreen = camera->WorldToScreen(flank, kWidth, kHeight);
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
