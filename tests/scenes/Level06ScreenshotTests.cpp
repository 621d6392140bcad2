// A picture of level 6's win: the kitten walks into its furnished home and the success camera
// shows it there, not the inside of the home's box. Written to <build>/screenshots/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/LevelRouteFixture.hpp"
#include "tests/scenes/ScenePicture.hpp"

namespace pt::test {
namespace {

class Level06Picture : public PictureTest<LevelRouteTest> {};

TEST_F(Level06Picture, TheVictoryShotShowsTheKittenAtHome) {
    PlayToControls(6);
    for (ObjectHandle& stage : Stages("Levels/Level06")) {
        ASSERT_TRUE(stage);
        ASSERT_TRUE(Visit(*stage->Get<DirectionCheckpoint>()));
        WaitForControls();
    }
    Object& zone = find("Levels/Level06/HomeZone");
    ASSERT_TRUE(Reach(zone.transform.position(), [&] { return Plays(gm->SuccessSound.name) > 0; }));
    w.Frames(2);
    ExpectSuccessShotOfTheKitten();
    Bitmap shot = picture.Take("MainScene_level6_success_camera");

    // Not one colour wall to wall: across the middle band of the picture the colours vary.
    int varied = 0;
    const Vec3 centre = ScenePicture::Rgb(shot.At(ScenePicture::kWidth / 2, ScenePicture::kHeight / 2));
    for (int x = 0; x < ScenePicture::kWidth; x += 16)
        if (Distance(ScenePicture::Rgb(shot.At(x, ScenePicture::kHeight / 2)), centre) > 0.1f) ++varied;
    EXPECT_GT(varied, ScenePicture::kWidth / 16 / 4) << "more than one surface across the view";
}

} // namespace
} // namespace pt::test
