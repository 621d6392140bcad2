// Every level holds the kitten in: at each side and corner of its ground the kitten sprints at the
// edge and jumps against it for a few seconds, and it is still on the level's ground afterwards,
// never having fallen out, with nothing won or lost. And the safety net under a level: a kitten
// that does get over an edge is put back where it last stood within a second, and a countdown
// that runs out meanwhile waits for it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/player/RPGCamera.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

class LevelBounds : public PlayLevelTest, public ::testing::WithParamInterface<int> {
protected:
    // The centre of the level's ground and half the width of its play area.
    Vec3 centre{};
    float half = 0;

    void FindGround() {
        centre = find(LevelRoot() + "Ground").transform.position();
        centre.y = 0;
        half = PlayAreaHalf();
    }

    // A spot `inset` m inside the edge along `outward` (x, z each -1, 0 or 1; `along` slides it
    // along a side) where the kitten can stand: nothing solid but the ground under a kitten-wide
    // sphere dropped from above.
    bool FreeSpot(Vec3 outward, float along, float inset, Vec3& spot) {
        for (float slide : {0.0f, 2.0f, -2.0f, 4.0f, -4.0f}) {
            Vec3 side{-outward.z, 0, outward.x};
            Vec3 p = centre + Vec3{outward.x * (half - inset), 0, outward.z * (half - inset)} + side * (along + slide);
            auto below = w->physics().SphereCast(p + Vec3{0, 10, 0}, 0.45f, -Vec3::Up(), 20);
            if (below && below->point.y < 0.05f) {
                spot = p + Vec3{0, 0.05f, 0};
                return true;
            }
        }
        return false;
    }

    bool OnGround(Vec3 p) const {
        return std::abs(p.x - centre.x) <= half && std::abs(p.z - centre.z) <= half && p.y > -0.05f;
    }

    // Puts the kitten at `spot` facing `outward`, sprints at the edge and then jumps against it for
    // `seconds`; every frame it must still be over the ground.
    void RushTheEdge(Vec3 spot, Vec3 outward, double seconds) {
        ASSERT_TRUE(WaitForControls()) << "level " << GetParam();
        Input& in = w->input();
        kitten().transform.SetPosition(spot);
        kitten().Get<PlayerMove>()->moveDirection = {};
        gm->MainCamera->object().Get<RPGCamera>()->x = Degrees(std::atan2(outward.x, outward.z));
        in.SetAxis("Vertical", 1);
        in.SetButton("Sprint", true);
        const double end = now() + seconds;
        int frame = 0;
        while (now() < end) {
            in.SetButton("Jump", ++frame > 12);  // a short run-up, then jumps into the bound
            w.Frames(1);
            CloseRateBox();
            if (!OnGround(at())) {
                ADD_FAILURE() << "level " << GetParam() << ": from " << Str(spot) << " the kitten got out to " << Str(at());
                break;
            }
        }
        in.SetAxis("Vertical", 0);
        in.SetButton("Sprint", false);
        in.SetButton("Jump", false);
        w.Frames(45);  // lands
        EXPECT_TRUE(kitten().Get<CharacterMover>()->isGrounded()) << "level " << GetParam() << " at " << Str(at());
        EXPECT_TRUE(OnGround(at())) << "level " << GetParam() << " at " << Str(at());
        // It really was at the edge: within a couple of metres of it (a wall's thickness in).
        const Vec3 d = at() - centre;
        if (outward.x != 0) {
            EXPECT_GT(outward.x > 0 ? d.x : -d.x, half - 2.2f) << "level " << GetParam() << " at " << Str(at());
        }
        if (outward.z != 0) {
            EXPECT_GT(outward.z > 0 ? d.z : -d.z, half - 2.2f) << "level " << GetParam() << " at " << Str(at());
        }
    }
};

TEST_P(LevelBounds, KittenCannotLeaveTheLevelAtAnySideOrCorner) {
    const int level = GetParam();
    Begin(level);
    FindGround();
    const int savedLevel = store().ReadInt("SavedLevel");
    const int coins = store().ReadInt("TotalMoney");

    struct Rush {
        Vec3 outward;
        float along;
    };
    const std::vector<Rush> rushes = {
        {{0, 0, 1}, 0},  {{0, 0, 1}, 6},  {{1, 0, 0}, 0},  {{1, 0, 0}, -6}, {{0, 0, -1}, 0}, {{0, 0, -1}, 6},
        {{-1, 0, 0}, 0}, {{-1, 0, 0}, -6}, {{1, 0, 1}, 0}, {{1, 0, -1}, 0}, {{-1, 0, -1}, 0}, {{-1, 0, 1}, 0},
    };
    int rushed = 0;
    for (const Rush& r : rushes) {
        // Corners are rushed from a spot inset from both sides, diagonally.
        const bool corner = r.outward.x != 0 && r.outward.z != 0;
        Vec3 spot;
        if (!FreeSpot(r.outward, r.along, corner ? 2.8f : 2.5f, spot)) continue;
        RushTheEdge(spot, corner ? r.outward.Normalized() : r.outward, 2.2);
        ++rushed;
        if (HasFailure()) break;
    }
    EXPECT_GE(rushed, 8) << "level " << level << ": most sides and corners have room to stand";

    EXPECT_EQ(kitten().Get<PlayerMove>()->putBacks(), 0) << "it never fell out";
    EXPECT_EQ(Plays(gm->SuccessSound.name), 0) << "nothing won";
    EXPECT_EQ(Plays(gm->FailSound.name), 0) << "nothing lost";
    EXPECT_FALSE(shown(gm->SuccessBox));
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_EQ(store().ReadInt("SavedLevel"), savedLevel);
    EXPECT_EQ(store().ReadInt("TotalMoney"), coins);
    ExpectQuietLog();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelBounds, ::testing::Range(0, 14));

// Level 8's yard with its south wall taken away: the kitten walks over the edge just as the
// countdown runs out. The clock's end waits while it falls, nothing is won or lost in the air, and
// within a second it stands again where it last stood, on the level's ground.
TEST_F(PlayLevelTest, KittenOverTheEdgeIsPutBackAndTheCountdownEndsOnlyThen) {
    Begin(8);
    const double limit = now() + 10;
    while (!gm->TimeBool && now() < limit) w.Frames(1);
    ASSERT_TRUE(gm->TimeBool) << "the countdown runs";
    Object& ground = find(LevelRoot() + "Ground");
    const Vec3 centre = ground.transform.position();
    const float half = ground.transform.lossyScale().x / 2;
    find(LevelRoot() + "WallSouth").SetActive(false);

    kitten().transform.SetPosition(centre + Vec3{3, 0.05f, -half + 1.5f});
    gm->MainCamera->object().Get<RPGCamera>()->x = 180;  // facing south, over the edge
    Input& in = w->input();
    in.SetAxis("Vertical", 1);
    auto* mover = kitten().Get<CharacterMover>();
    auto* legs = kitten().Get<PlayerMove>();
    w.Frames(5);
    while (mover->isGrounded() && now() < limit) w.Frames(1);
    in.SetAxis("Vertical", 0);
    ASSERT_FALSE(mover->isGrounded()) << "went over the edge";
    const double left = now();
    gm->TimeCount = 0.1f;  // runs out while it falls

    bool fell = false;
    while (legs->putBacks() == 0 && now() < left + 2) {
        w.Frames(1);
        if (legs->falling()) {
            fell = true;
            EXPECT_TRUE(gm->TimeBool) << "the countdown does not end during the fall, at " << now() - left << " s";
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(legs->putBacks(), 1);
    EXPECT_LT(now() - left, 1.0) << "put back within a second";
    EXPECT_EQ(Plays(gm->SuccessSound.name), 0) << "nothing won in the air";
    EXPECT_EQ(Plays(gm->FailSound.name), 0) << "nothing lost in the air";
    w.Frames(3);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(at().y, 0, 0.05f);
    EXPECT_LT(std::abs(at().z - centre.z), half) << "on the level's ground: " << Str(at());
    EXPECT_FALSE(gm->TimeBool) << "back on the ground, the countdown ends";
    ExpectQuietLog();
}

}  // namespace
}  // namespace pt::test
