// The follow camera keeps the kitten in view in every level: standing by each side of the play
// area, and in levels 1 and 12 beside the furniture, the fence and the truck, the camera is swung
// all round at a low, a middle and a high pitch, and in no frame does anything solid stand between
// the kitten's back and the camera (which would also be the case were the camera inside a solid,
// or outside the yard behind its wall).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/player/RPGCamera.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

// Spots beside the things a kitten hides behind, from the level's centre.
const std::map<int, std::vector<Vec3>>& Beside() {
    static const std::map<int, std::vector<Vec3>> spots = {
        {1, {{-5.4f, 0, -2}, {-7, 0, 0.6f}, {0, 0, 6.4f}, {0, 0, 7.6f}, {13.9f, 0, 13.9f}}},
        {12, {{-3, 0, 5.2f}, {2.8f, 0, 6.5f}, {4.5f, 0, 4.7f}, {-5.4f, 0, 7.4f}, {5.4f, 0, -3.4f}, {0, 0, -4.1f}}},
    };
    return spots;
}

class FollowCamera : public PlayLevelTest, public ::testing::WithParamInterface<int> {
protected:
    // Puts the kitten at `spot` and swings the camera once round at each pitch; false at the first
    // frame in which something solid hid the kitten's back.
    bool SwingRound(Vec3 spot) {
        kitten().transform.SetPosition(spot + Vec3{0, 0.05f, 0});
        kitten().Get<PlayerMove>()->moveDirection = {};
        RPGCamera* rpg = gm->MainCamera->object().Get<RPGCamera>();
        Input& in = w->input();
        w.Frames(10);  // lands
        for (float pitch : {-8.0f, 15.0f, 50.0f}) {
            rpg->y = pitch;
            in.SetAxis("Mouse X", 1);  // 5 degrees a frame: once round in 72 frames
            for (int i = 0; i < 72; ++i) {
                w.Frames(1);
                if (!InView(spot, pitch)) {
                    in.SetAxis("Mouse X", 0);
                    return false;
                }
            }
            in.SetAxis("Mouse X", 0);
        }
        return true;
    }

    bool InView(Vec3 spot, float pitch) {
        const Vec3 back = at() + Vec3{0, 0.5f, 0};
        const Vec3 cam = gm->MainCamera->object().transform.position();
        QueryOptions options;
        options.ignore = ObjectHandle(kitten());
        auto hit = w->physics().Linecast(back, cam, options);
        if (!hit) return true;
        // What moves about (a ball, a loose box, a creature) is looked through, as the camera does.
        const Rigidbody* body = hit->collider ? hit->collider->attachedBody() : nullptr;
        if ((body && !body->isKinematic) || dynamic_cast<CharacterMover*>(hit->collider)) return true;
        ADD_FAILURE() << "level " << GetParam() << ", kitten at " << Str(spot) << ", pitch " << pitch << ": '"
                      << (hit->object ? hit->object->Path() : std::string("?")) << "' stands between the kitten and the camera at "
                      << Str(cam);
        return false;
    }
};

TEST_P(FollowCamera, NothingSolidEverStandsBetweenTheKittenAndTheCamera) {
    const int level = GetParam();
    Begin(level);
    Vec3 centre = find(LevelRoot() + "Ground").transform.position();
    centre.y = 0;
    const float half = PlayAreaHalf();

    std::vector<Vec3> spots;
    // By each side, a little inside the wall.
    for (Vec3 out : {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 0}}) {
        for (float slide : {0.0f, 3.0f, -3.0f, 6.0f, -6.0f}) {
            Vec3 p = centre + out * (half - 1.2f) + Vec3{-out.z, 0, out.x} * slide;
            auto below = w->physics().SphereCast(p + Vec3{0, 10, 0}, 0.4f, -Vec3::Up(), 20);
            if (below && below->point.y < 0.05f) {
                spots.push_back(p);
                break;
            }
        }
    }
    EXPECT_GE(spots.size(), 3u) << "level " << level;
    if (auto extra = Beside().find(level); extra != Beside().end())
        for (Vec3 s : extra->second) spots.push_back(centre + s);

    for (Vec3 s : spots)
        if (!SwingRound(s)) break;
    ExpectQuietLog();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FollowCamera, ::testing::Range(0, 14));

}  // namespace
}  // namespace pt::test
