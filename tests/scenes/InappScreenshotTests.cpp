// The shop drawn offscreen: the preview kitten wears the coat being browsed, and the video offer
// is drawn over the shop when coins run short. The pictures are kept in the build folder
// (screenshots/Inapp_*.png).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "game/player/RotateCamera.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

using test::MeanAround;

TEST(InappPicture, ThePreviewWearsTheBrowsedCoatAndTheOfferCoversTheShop) {
    test::OffscreenPicture picture(kWidth, kHeight);
    {
        test::World w;
        std::string error;
        ASSERT_TRUE(picture.Open(w.scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
        w.Load("Inapp");
        // The turntable held still with the kitten's left flank to the camera, so one screen point
        // stays on the body in every picture.
        Object* turntable = w->Find("Stage/Turntable");
        turntable->Get<RotateCamera>()->speed = 0;
        turntable->transform.SetLocalEulerAngles({0, 70, 0});
        auto shoot = [&](const std::string& name) {
            w.Frames(2);
            return picture.Take("Inapp_" + name);
        };
        auto press = [&](const char* path) { w->Find(path)->Get<Button>()->Click(); };

        Bitmap ginger = shoot("ginger");
        Camera* camera = w->renderer().ActiveCamera();
        ASSERT_EQ(camera, w->Find("MainCamera")->Get<Camera>());
        Vec3 flank = camera->WorldToScreen(
            w->Find("Stage/Turntable/Kitten/Model")->transform.TransformPoint({-0.17f, 0.4f, -0.08f}), kWidth, kHeight);
        ASSERT_GT(flank.z, 0) << "in front of the camera";
        ASSERT_GT(flank.x, 0);
        ASSERT_LT(flank.x, kWidth);
        Color g = MeanAround(ginger, flank);
        EXPECT_GT(g.r, g.b + 0.2f) << "the first coat is ginger";

        press("ShopCanvas/Next");
        press("ShopCanvas/Next");  // the black coat
        Bitmap black = shoot("black");
        Color k = MeanAround(black, flank);
        EXPECT_LT(k.r + k.g + k.b, (g.r + g.g + g.b) / 2) << "the black coat is dark where the ginger one was";

        Vec3 centre{kWidth / 2.0f, kHeight / 2.0f, 1};
        press("ShopCanvas/Unlock");  // 500 coins, none in the store
        Bitmap offer = shoot("offer");
        Color before = MeanAround(black, centre), after = MeanAround(offer, centre);
        EXPECT_GT(after.b, after.r + 0.05f) << "the offer's slate panel in the middle of the screen";
        EXPECT_GT(std::abs(after.r - before.r) + std::abs(after.g - before.g) + std::abs(after.b - before.b), 0.1f);
    }  // the world's GL objects go while the context is still there
}

}  // namespace
}  // namespace pt
