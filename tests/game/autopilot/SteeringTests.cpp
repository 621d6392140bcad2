// The steering core against a view that answers "Mouse X" a frame late, as the follow camera
// does for the autopilot (which sets it during a frame's updates): from any turn, near about face
// included, and whichever way the view was turning, it comes round to the target and settles.
#include <gtest/gtest.h>

#include <cmath>

#include "game/autopilot/Steering.hpp"

namespace pt::steering {
namespace {

// Frames until the view is within `within` degrees of the target, or -1 after `limit` frames;
// `turning` is the "Mouse X" of the frame before, which the view takes up first.
int FramesToFace(float startTurn, float turning, float within = 2.0f, int limit = 120) {
    const Vec3 target{0, 0, 1};
    float viewBearing = -startTurn;  // degrees; the target stands at bearing 0
    float lastLook = turning;
    for (int frame = 0; frame < limit; ++frame) {
        const float rad = viewBearing / kRadToDeg;
        const float turn = TurnTo({std::sin(rad), 0, std::cos(rad)}, target);
        if (std::abs(turn) < within) return frame;
        const float look = LookFor(turn, lastLook);
        viewBearing = WrapDegrees(viewBearing + lastLook * kDegreesPerLookUnit);
        lastLook = look;
    }
    return -1;
}

TEST(Steering, TheViewComesRoundFromAnyTurnThoughItAnswersAFrameLate) {
    // 180 degrees is about 36 frames of full turn; a turn never takes more than one way round.
    // The target can jump behind the kitten while the view still turns either way.
    for (float turning : {-1.0f, 0.0f, 1.0f})
        for (float turn : {0.0f, 3.0f, -3.0f, 30.0f, -90.0f, 169.0f, -169.0f, 172.0f, 177.0f, -178.0f, 180.0f, -180.0f}) {
            const int frames = FramesToFace(turn, turning);
            EXPECT_GE(frames, 0) << "from a turn of " << turn << " degrees, turning " << turning << ", the view never settled";
            EXPECT_LE(frames, 45) << "from a turn of " << turn << " degrees, turning " << turning;
        }
}

TEST(Steering, PastAboutFaceTheTurnGoesTheWayTheViewIsCarried) {
    EXPECT_EQ(LookFor(2.5f), 0.5f);
    EXPECT_EQ(LookFor(2.5f, -1), 0.5f) << "short of about face the turn is the turn";
    EXPECT_EQ(LookFor(-90, 1), -1.0f);
    // Just short of about face and still turning the other way: carried on round that way.
    EXPECT_EQ(LookFor(178, -1), -1.0f);
    EXPECT_EQ(LookFor(-178, 1), 1.0f);
}

} // namespace
} // namespace pt::steering
