// Pictures of the follow camera where a wall or furniture stands behind the kitten, through the
// offscreen GL surface: level 1's kitten backed up to the yard's 1.2 m south wall with the view
// low over it, and level 12's kitten in front of the shelf with the view from the shelf's side.
// The kitten is in the picture: drawing the same frame without it changes the pixels where it
// stands. Written to <build>/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>

#include "engine/render/Bitmap.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/player/RPGCamera.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

constexpr int kWidth = ScenePicture::kWidth, kHeight = ScenePicture::kHeight;

struct ShotCase {
    const char* name;
    int level;
    Vec3 spot;    // from the level's centre
    float yaw;    // of the view: the camera stands behind the kitten along it
    float pitch;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }
};

class FollowCameraPicture : public PictureTest<PlayLevelTest>, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(FollowCameraPicture, KittenIsInThePicture) {
    const ShotCase& c = GetParam();
    Begin(c.level);
    Vec3 centre = find(LevelRoot() + "Ground").transform.position();
    centre.y = 0;
    kitten().transform.SetPosition(centre + c.spot + Vec3{0, 0.05f, 0});
    kitten().transform.SetEulerAngles({0, c.yaw, 0});
    kitten().Get<PlayerMove>()->moveDirection = {};
    RPGCamera* rpg = gm->MainCamera->object().Get<RPGCamera>();
    rpg->x = c.yaw;
    rpg->y = c.pitch;
    w.Frames(90);  // settles, and a camera easing out is all the way out

    Bitmap with = Picture(c.name);
    const Vec3 body = at() + Vec3{0, 0.35f, 0};
    const Vec3 s = gm->MainCamera->WorldToScreen(body, kWidth, kHeight);
    ASSERT_GT(s.z, 0) << "the kitten is in front of the camera";
    kitten().Hide();
    Bitmap without = Picture("");
    kitten().Show();

    float changed = 0;
    int counted = 0;
    for (int dy = -12; dy <= 12; dy += 2)
        for (int dx = -12; dx <= 12; dx += 2) {
            int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            Color a = with.At(x, y), b = without.At(x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            ++counted;
        }
    ASSERT_GT(counted, 0);
    EXPECT_GT(changed / static_cast<float>(counted), 0.1f) << c.name << ": nothing of the kitten shows where it stands";
    ExpectQuietLog();
}

INSTANTIATE_TEST_SUITE_P(
    ByTheWall, FollowCameraPicture,
    ::testing::Values(ShotCase{"Level01_camera_by_the_south_wall", 1, {3, 0, -13.6f}, 0, 5},
                      ShotCase{"Level12_camera_behind_the_shelf", 12, {-3, 0, 5.2f}, 180, 10}));

}  // namespace
}  // namespace pt::test
