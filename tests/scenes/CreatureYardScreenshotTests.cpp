// The creatures' yard drawn offscreen: a rat's health bar hangs red over its head, and goes with
// the rat when the kitten kills it. The pictures are kept in the build folder
// (screenshots/CreatureYard_*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// The mean colour along a short row through a screen point: the bar is only a few pixels high.
Color MeanAlong(const Bitmap& b, Vec2 p, int half = 4) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    return test::MeanColour(b, x - half, y, x + half, y);
}

TEST(CreatureYardPicture, TheRatsBarHangsOverItsHeadUntilItDies) {
    test::OffscreenPicture picture(kWidth, kHeight);
    test::World world;
    std::string error;
    ASSERT_TRUE(picture.Open(world.scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
    world.Load("CreatureYard");
    world.Seconds(1.0);

    Bitmap alive = picture.Take("CreatureYard_alive");
    Object* rat = world->Find("PenRat");
    Vec2 bar = world->ui().ScreenRect(*world->Find("PenRat/HealthCanvas/Bar/Fill")->Get<RectTransform>()).center();
    Vec3 head = world->renderer().ActiveCamera()->WorldToScreen(rat->Find("Model/RootNode/RatArmature/root/Body/Shoulders/Neck/Head")->transform.position(), kWidth, kHeight);
    ASSERT_GT(head.z, 0);
    EXPECT_LT(bar.y, head.y) << "above the head on the screen";
    EXPECT_NEAR(bar.x, head.x, 25);
    Color red = MeanAlong(alive, bar);
    // The fill's own colour, #e0483c, unlit.
    EXPECT_NEAR(red.r, 0.88f, 0.08f);
    EXPECT_NEAR(red.g, 0.28f, 0.08f);
    EXPECT_NEAR(red.b, 0.24f, 0.08f);

    rat->Get<HealthBehaviour>()->TakeDamage(100);
    world.Frames(1);
    Bitmap dead = picture.Take("CreatureYard_dead");
    Color after = MeanAlong(dead, bar);
    float change = std::abs(after.r - red.r) + std::abs(after.g - red.g) + std::abs(after.b - red.b);
    EXPECT_GT(change, 0.3f) << "no bar where the rat's was";
    EXPECT_NE(world->Find("CarcassRat"), nullptr);
    world.Load("MainMenu");  // the world's GL objects go while the context is still there
}

}  // namespace
}  // namespace pt
