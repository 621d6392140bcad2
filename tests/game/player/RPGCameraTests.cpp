// The follow camera: orbit rate per frame, pitch limits, the heading snap, its place behind the
// kitten, the pull-in before whatever solid comes between and the ease back out, and ClampAngle;
// and the turntable's rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/player/RPGCamera.hpp"
#include "game/player/RotateCamera.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct CameraRig {
    CameraRig() {
        kitten = world->CreateObject("Kitten");
        camera = world->CreateObject("MainCamera");
        // Must come before the camera component is added, since that takes its starting angles
        // from the transform. A test that wants other angles later has to write them into the
        // component too.
        camera->transform.SetEulerAngles({20, 30, 0});
        rpg = camera->Add<RPGCamera>();
        rpg->target = kitten;
    }
    Input& keys() { return world->input(); }
    // Worked out anew at each call, so it follows a kitten that a test has moved.
    Vec3 pivot() const { return kitten->transform.position() + Vec3(0, rpg->targetHeight, 0); }
    // Where the camera sits without walls: behind the pivot and to its right.
    Vec3 OpenPosition() const {
        // The sideways offset is multiplied by the distance along with the backward one, so
        // pulling the camera in also brings it closer to the line behind the kitten. With both
        // angles at 0, an offset of (-0.6, 0, -4) is subtracted with its sign turned on X only:
        // the camera ends 0.6 m right and 4 m back.
        return pivot() - Quat::Euler(rpg->y, rpg->x, 0) * Vec3(rpg->targetSide, 0, 1) * rpg->distance;
    }
    // A 6 × 4 × 0.2 slab across the line from the pivot to the camera, `behind` metres behind the kitten.
    Object* AddSlab(const char* name, const char* tag, float behind) {
        Object* o = world->CreateObject(name);
        o->tag = tag;
        // Centred at y = 1 and 4 m tall, the slab reaches from -1 to 3 and so covers the pivot's
        // height of 1.2. The face turned to the kitten lies 0.1 m nearer than `behind`. This
        // presumes a kitten at the origin and a camera looking along +Z.
        o->transform.SetPosition({0, 1, -behind});
        o->Add<BoxCollider>()->size = {6, 4, 0.2f};
        return o;
    }
    World world;
    Object* kitten;
    Object* camera;
    RPGCamera* rpg;
};

TEST(RPGCamera, StartsFromItsPlacement) {
    CameraRig rig;
    // Crosswise to the placement of (20, 30, 0): the turn about the vertical axis arrives in x and
    // the tilt in y, before any frame has run.
    EXPECT_NEAR(rig.rpg->x, 30, 1e-3f);
    EXPECT_NEAR(rig.rpg->y, 20, 1e-3f);
}

TEST(RPGCamera, FreezesTheRotationOfItsBodyWhenCreated) {
    World world;
    Object* camera = world->CreateObject("Camera");
    auto* body = camera->Add<Rigidbody>();
    body->isKinematic = true;
    camera->Add<RPGCamera>();
    // No frame has run yet, so the flag must be set as the component is added, and the body has to
    // be there first.
    EXPECT_TRUE(body->freezeRotation);
}

class YawPerFrame : public ::testing::TestWithParam<float> {};

TEST_P(YawPerFrame, FiveDegreesPerUnitOfMouseXWhateverTheFrameTime) {
    CameraRig rig;
    rig.world.Frames(1, GetParam());
    float before = rig.rpg->x;
    rig.keys().SetAxis("Mouse X", 1);
    // The axis is up for exactly one frame and is then put back to 0, so the difference measured
    // below is the turn of that single frame.
    rig.world.Frames(1, GetParam());
    rig.keys().SetAxis("Mouse X", 0);
    rig.world.Frames(1, GetParam());
    // A fixed 0.02 takes the place of the frame time. With the real one, the same input would turn
    // the camera by about 2 degrees at 1/120 s and by 62.5 at 0.25 s.
    EXPECT_NEAR(rig.rpg->x - before, 250 * 0.02f, 1e-4f);
    EXPECT_NEAR(rig.camera->transform.eulerAngles().y, before + 5, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Camera, YawPerFrame, ::testing::Values(1.0f / 120, 1.0f / 60, 1.0f / 20, 0.25f));

TEST(RPGCamera, PitchStaysWithinItsLimits) {
    CameraRig rig;
    // Each frame asks for 100 × 120 × 0.02 = 240 degrees. From 20 that makes 260 and from 70 it
    // makes 310, both short of the 360 at which ClampAngle would wrap the angle back.
    rig.keys().SetAxis("Mouse Y", -100);  // down on the stick raises the pitch
    rig.world.Frames(3, kFrame);
    EXPECT_FLOAT_EQ(rig.rpg->y, 70);
    rig.keys().SetAxis("Mouse Y", 100);
    rig.world.Frames(3, kFrame);
    EXPECT_FLOAT_EQ(rig.rpg->y, -10);
    rig.keys().SetAxis("Mouse Y", 0.5f);  // 0.5 × 120 × 0.02 = 1.2 degrees
    rig.world.Frames(1, kFrame);
    EXPECT_FLOAT_EQ(rig.rpg->y, -10) << "clamped again";
    rig.keys().SetAxis("Mouse Y", -0.5f);
    rig.world.Frames(1, kFrame);
    // Starts from -10 itself, not from somewhere beyond it: what was pushed past the limit is
    // dropped, so the first move back counts in full.
    EXPECT_NEAR(rig.rpg->y, -8.8f, 1e-4f);
}

TEST(RPGCamera, KittenKeepsItsHeadingWhileTheMovementAxesAreAtRest) {
    CameraRig rig;
    rig.kitten->transform.SetEulerAngles({0, -40, 0});
    rig.keys().SetAxis("Mouse X", 2);
    // The camera turns by 100 degrees in these frames, so a kitten that followed it would be far
    // from -40.
    rig.world.Frames(10, kFrame);
    EXPECT_NEAR(rig.kitten->transform.eulerAngles().y, -40, 1e-3f);
}

TEST(RPGCamera, AnyMovementSnapsTheKittenUprightToTheCameraYaw) {
    for (const char* axis : {"Horizontal", "Vertical"}) {
        // A new rig for each axis, so that the second one starts from a tilted kitten again and
        // not from the first one's result.
        CameraRig rig;
        rig.kitten->transform.SetEulerAngles({10, -40, 5});
        rig.keys().SetAxis("Mouse X", 2);
        // Small and negative on purpose: any push counts as movement, whichever way it points,
        // with no dead zone at this size.
        rig.keys().SetAxis(axis, -0.05f);
        rig.world.Frames(1, kFrame);
        Vec3 e = rig.kitten->transform.eulerAngles();
        EXPECT_NEAR(e.y, 40, 1e-3f) << axis << ": 30 + 2 × 5";
        EXPECT_NEAR(e.x, 0, 1e-3f) << axis;
        EXPECT_NEAR(e.z, 0, 1e-3f) << axis;
    }
}

TEST(RPGCamera, SitsFourBehindAndSixTenthsRightOfThePivot) {
    CameraRig rig;
    rig.camera->transform.SetEulerAngles({0, 0, 0});
    // The component keeps its own angles from when it was added, so turning the transform alone
    // would not level the view.
    rig.rpg->x = rig.rpg->y = 0;
    rig.kitten->transform.SetPosition({1, 0, 2});
    rig.world.Frames(1, kFrame);
    Vec3 p = rig.camera->transform.position();
    // From the kitten at (1, 0, 2): 1 + 0.6 across, 0 + 1.2 up and 2 - 4 back.
    EXPECT_NEAR(p.x, 1.6f, 1e-4f);
    EXPECT_NEAR(p.y, 1.2f, 1e-4f);
    EXPECT_NEAR(p.z, -2, 1e-4f);
    EXPECT_FALSE(rig.rpg->hit.has_value()) << "nothing in between";
}

TEST(RPGCamera, FollowsInTheLateUpdateOfTheFrameTheKittenMoved) {
    CameraRig rig;
    rig.world.Frames(1, kFrame);
    rig.kitten->transform.SetPosition({5, 0, 5});
    rig.world.Frames(1, kFrame);
    // The expected place is worked out from the kitten's new position, so a camera one frame
    // behind or one that glides after it would miss by metres.
    EXPECT_NEAR(Distance(rig.camera->transform.position(), rig.OpenPosition()), 0, 1e-4f);
}

// Obstacles behind the kitten (the camera looks along +Z from 4 m behind, level with the pivot).
struct BlockCase {
    const char* what;
    float behind;       // m behind the kitten: the slab's middle
    float height;       // m: the slab stands on y = 0 and is this tall
    const char* tag;
    bool loose;         // a dynamic body, knocked about by the kitten
    bool pulledIn;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.what; }
};
class PullIn : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PullIn, AnySolidBetweenPullsTheCameraInFrontOfIt) {
    const BlockCase& c = GetParam();
    CameraRig rig;
    rig.camera->transform.SetEulerAngles({0, 0, 0});
    rig.rpg->x = rig.rpg->y = 0;
    Object* slab = rig.world->CreateObject("Slab");
    slab->tag = c.tag;
    // Unlike AddSlab this stands the box on y = 0, so that its height alone decides whether it
    // reaches the line of sight.
    slab->transform.SetPosition({0, c.height / 2, -c.behind});
    slab->Add<BoxCollider>()->size = {6, c.height, 0.2f};
    // Without gravity the loose box stays across the line, so the camera ignores it for being
    // loose and not because it fell out of the way.
    if (c.loose) slab->Add<Rigidbody>()->useGravity = false;
    rig.world.Frames(2, kFrame);
    Vec3 p = rig.camera->transform.position();
    if (c.pulledIn) {
        // In front of the slab's near face (z = -behind + 0.1), by about the camera's own size.
        EXPECT_GT(p.z, -c.behind + 0.1f + 0.1f) << c.what;
        EXPECT_LT(p.z, -c.behind + 0.1f + 0.5f) << c.what;
        ASSERT_TRUE(rig.rpg->hit.has_value()) << c.what;
        EXPECT_EQ(rig.rpg->hit->object.Get(), slab) << c.what;
        // Still on the line from the pivot to where it would be.
        EXPECT_NEAR(Distance(p, rig.pivot() + (rig.OpenPosition() - rig.pivot()) * (rig.rpg->currentDistance() / rig.rpg->distance)), 0, 1e-4f);
    } else {
        // An ignored obstacle must leave no trace: neither a shorter distance nor a recorded hit.
        EXPECT_NEAR(Distance(p, rig.OpenPosition()), 0, 1e-4f) << c.what;
        EXPECT_FALSE(rig.rpg->hit.has_value()) << c.what;
    }
}

// The 1 m walls end 0.2 m below the pivot's height of 1.2 and still pull the camera in, so more
// than a thin line at that height is tested. The kerb, 1 m below it, does not.
INSTANTIATE_TEST_SUITE_P(
    Camera, PullIn,
    ::testing::Values(BlockCase{"a tall Wall", 2, 4, "Wall", false, true},
                      BlockCase{"an untagged tall slab (furniture)", 2, 4, "Untagged", false, true},
                      BlockCase{"a 1 m wall, below the pivot's line", 2, 1, "Wall", false, true},
                      BlockCase{"a 1 m untagged wall", 3, 1, "Untagged", false, true},
                      BlockCase{"a kerb the camera sees the kitten over", 2, 0.2f, "Untagged", false, false},
                      BlockCase{"a loose box", 2, 4, "Untagged", true, false}));

TEST(RPGCamera, NearerOfTwoObstaclesHoldsTheCamera) {
    CameraRig rig;
    rig.camera->transform.SetEulerAngles({0, 0, 0});
    rig.rpg->x = rig.rpg->y = 0;
    // The nearer slab is the untagged one, so a camera that gave way to the tag rather than to the
    // distance would pick the wrong one.
    Object* near = rig.AddSlab("Near", "Untagged", 1.5f);
    rig.AddSlab("Far", "Wall", 3);
    rig.world.Frames(2, kFrame);
    ASSERT_TRUE(rig.rpg->hit.has_value());
    EXPECT_EQ(rig.rpg->hit->object.Get(), near);
    // The near slab's face is at z = -1.4, so the camera has to be on the kitten's side of it.
    EXPECT_GT(rig.camera->transform.position().z, -1.4f);
}

TEST(RPGCamera, ComesInAtOnceAndEasesBackOut) {
    CameraRig rig;
    rig.camera->transform.SetEulerAngles({0, 0, 0});
    rig.rpg->x = rig.rpg->y = 0;
    rig.world.Frames(2, kFrame);
    // Taken with nothing in the way, as the mark the camera has to come back to.
    const float open = rig.rpg->currentDistance();
    EXPECT_NEAR(open, 4, 1e-4f);

    Object* wall = rig.AddSlab("Wall", "Wall", 1.5f);
    rig.world.Frames(1, kFrame);
    const float held = rig.rpg->currentDistance();
    EXPECT_LT(held, 1.5f) << "in front of the wall in the frame it came between";

    // Takes the wall out of the way in one go, so any gradual movement after this is the camera's
    // own.
    wall->SetActive(false);
    float last = held;
    float biggestStep = 0;
    int frames = 0;
    // Stops 0.05 m short, since an eased movement can take long over its last stretch. The 300
    // frames only bound a camera that never returns.
    while (rig.rpg->currentDistance() < open - 0.05f && frames < 300) {
        rig.world.Frames(1, kFrame);
        float now = rig.rpg->currentDistance();
        EXPECT_GE(now, last) << "only outward, frame " << frames;
        // The largest single step tells easing from a jump: going straight back out would be a
        // step of more than 2.5 m.
        biggestStep = std::max(biggestStep, now - last);
        last = now;
        ++frames;
    }
    EXPECT_LT(biggestStep, 0.3f) << "no jump back out";
    EXPECT_GT(frames, 20) << "eased over a while";
    EXPECT_LT(frames, 90) << "and back within a second and a half";
}

TEST(RPGCamera, WhileEasingOutAnObstacleStillPullsItInAtOnce) {
    CameraRig rig;
    rig.camera->transform.SetEulerAngles({0, 0, 0});
    rig.rpg->x = rig.rpg->y = 0;
    Object* wall = rig.AddSlab("Wall", "Wall", 1.5f);
    rig.world.Frames(2, kFrame);
    wall->SetActive(false);
    rig.world.Frames(10, kFrame);
    // Both bounds are needed: the camera has to be caught part of the way out, or the next slab
    // would not interrupt any easing.
    ASSERT_GT(rig.rpg->currentDistance(), 1.5f) << "on its way out";
    ASSERT_LT(rig.rpg->currentDistance(), 3.5f);
    // Its near face is 0.9 m behind the kitten, closer than the camera has been so far, and a
    // single frame has to be enough to get in front of it.
    rig.AddSlab("Nearer", "Untagged", 1);
    rig.world.Frames(1, kFrame);
    EXPECT_LT(rig.rpg->currentDistance(), 1.0f);
}

TEST(RPGCamera, LinePassesThroughTheKittensOwnCollider) {
    CameraRig rig;
    rig.camera->transform.SetEulerAngles({0, 0, 0});
    rig.rpg->x = rig.rpg->y = 0;
    rig.kitten->tag = "Wall";  // even so
    auto* box = rig.kitten->Add<BoxCollider>();
    // Reaches 1.5 m to each side and 3 m up from the kitten's origin, so the pivot lies inside it
    // and the line to the camera has to leave through its back.
    box->size = {3, 6, 3};
    rig.world.Frames(2, kFrame);
    EXPECT_NEAR(Distance(rig.camera->transform.position(), rig.OpenPosition()), 0, 1e-4f);
}

struct ClampCase {
    float angle, expected;
    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.angle; }
};
class Clamp : public ::testing::TestWithParam<ClampCase> {};

// 400 shows the wrap, as clamping alone would give 70 and not 40. -20 shows that only angles
// beyond a full turn are wrapped: taken as 340 it would end at the top limit instead of at -10.
TEST_P(Clamp, WrapsOnceThenClamps) {
    EXPECT_FLOAT_EQ(RPGCamera::ClampAngle(GetParam().angle, -10, 70), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Camera, Clamp,
                         ::testing::Values(ClampCase{400, 40},    // 400 − 360, within the limits
                                           ClampCase{-370, -10},  // −370 + 360
                                           ClampCase{80, 70},     // above the top
                                           ClampCase{-20, -10},   // below the bottom
                                           ClampCase{30, 30},
                                           ClampCase{800, 70}));  // wrapped once only: 440, clamped

TEST(RotateCamera, TurnsAroundTheTargetAtItsRate) {
    World world;
    Object* target = world->CreateObject("Target");
    target->transform.SetPosition({2, 0, 3});
    Object* cam = world->CreateObject("Turntable");
    cam->transform.SetPosition({2, 1, -1});  // 4 m in front of the target, looking at it
    auto* turn = cam->Add<RotateCamera>();
    turn->target = target;
    turn->speed = 45;
    world.Frames(120, kFrame);  // 2 s: 90 degrees
    Vec3 p = cam->transform.position();
    // The offset from the target starts as (0, 1, -4). Turned by 90 degrees about the vertical it
    // becomes (-4, 1, 0), so the camera ends at (-2, 1, 3), as high as before.
    EXPECT_NEAR(p.x, 2 - 4, 1e-3f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-3f);
    // The camera turns along with its orbit: from the target's -X side a yaw of 90 looks along +X,
    // straight at it again.
    EXPECT_NEAR(cam->transform.eulerAngles().y, 90, 1e-2f);

    world->SetTimeScale(0);
    // At the normal time scale this further second would turn it by another 45 degrees.
    world.Frames(60, kFrame);
    EXPECT_NEAR(cam->transform.position().x, -2, 1e-3f) << "game time stands still";
}

}  // namespace
}  // namespace pt::test
