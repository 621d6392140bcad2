// Bodies: contact starts once per contact, impulses in the body's own frame, transforms kept in
// step with Bullet both ways, hiding and showing.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.hpp"

namespace pt::test {
namespace {

int Count(const Events& events, const std::string& what) {
    return static_cast<int>(std::count(events.begin(), events.end(), what));
}

TEST_F(PhysicsWorld, ABoxFallsOntoTheGroundAndTouchesItOnce) {
    Object* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Record(ground);
    Object* box = Box("Crate", {0, 2, 0}, {1, 1, 1});
    Body(box, false);
    Record(box);
    Frames(180);  // falls, lands and settles
    EXPECT_NEAR(box->transform.position().y, 0.5f, 0.05f);
    EXPECT_EQ(Count(events, "Crate contact Ground"), 1);
    EXPECT_EQ(Count(events, "Ground contact Crate"), 1);

    // Knocked up into the air, it lands again: a second contact.
    box->Get<Rigidbody>()->AddForce({0, 6, 0});
    Frames(120);
    EXPECT_EQ(Count(events, "Crate contact Ground"), 2);
}

TEST_F(PhysicsWorld, AnImpulseAlongTheBodysForwardAxisChangesItsMomentumByThatMuch) {
    Object* o = Box("Target", {0, 0, 0}, {1, 1, 1});
    o->transform.SetEulerAngles({0, 90, 0});  // its forward is world +X
    Rigidbody* rb = Body(o, false, 2.0f);
    rb->useGravity = false;
    Frames(1);
    const float force = 10;
    rb->AddForce({0, 0, force}, ForceSpace::Local);
    Vec3 momentum = rb->velocity() * rb->mass;
    EXPECT_NEAR(momentum.x, force, 1e-3f);
    EXPECT_NEAR(momentum.y, 0, 1e-3f);
    EXPECT_NEAR(momentum.z, 0, 1e-3f);
    Frames(30);
    EXPECT_NEAR(o->transform.position().x, 5.0f * 0.5f, 1e-2f) << "5 m/s for half a second";
    EXPECT_NEAR(o->transform.position().z, 0, 1e-3f);

    // A world-frame impulse ignores the body's heading.
    rb->AddForce({0, 0, force}, ForceSpace::World);
    EXPECT_NEAR(rb->velocity().z * rb->mass, force, 1e-3f);
}

TEST_F(PhysicsWorld, AnImpulseBeforeTheFirstStepIsNotLost) {
    Object* o = Box("Ball", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, false);
    rb->useGravity = false;
    rb->AddForce({3, 0, 0});
    Frames(60);
    EXPECT_NEAR(o->transform.position().x, 3, 0.05f);
}

TEST_F(PhysicsWorld, ARunningMoverStartsOneContactPerTouchWithADynamicBody) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Object* target = Box("Target", {0, 0.5f, 3}, {1, 1, 1});
    Body(target, false, 50);
    Record(target);
    CharacterMover* kitten = Mover("Kitten", {0, 0.1f, 0});
    Frames(60);
    // Runs into the target and keeps pushing for a second.
    for (int i = 0; i < 60; ++i) {
        kitten->Move({0, -0.01f, 6 * kDt});
        Frames(1);
    }
    EXPECT_EQ(Count(events, "Target contact Kitten"), 1);
    EXPECT_LT(target->transform.position().z, 3.2f) << "the mover pushes a body a little or not at all";
    // Backs off, then runs in again.
    for (int i = 0; i < 20; ++i) {
        kitten->Move({0, -0.01f, -6 * kDt});
        Frames(1);
    }
    for (int i = 0; i < 30; ++i) {
        kitten->Move({0, -0.01f, 6 * kDt});
        Frames(1);
    }
    EXPECT_EQ(Count(events, "Target contact Kitten"), 2);
}

TEST_F(PhysicsWorld, DynamicBodiesWriteTheirTransformAndTakeOneSetByCode) {
    Object* o = Box("Crate", {0, 10, 0}, {1, 1, 1});
    Body(o, false);
    Frames(30);
    float fallen = 10 - o->transform.position().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.1f);
    o->transform.SetPosition({5, 20, 0});
    Frames(1);
    EXPECT_NEAR(o->transform.position().x, 5, 1e-4f);
    EXPECT_GT(o->transform.position().y, 19.9f);
}

TEST_F(PhysicsWorld, FrozenRotationKeepsABodyUpright) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Object* o = Box("Pole", {0, 1.2f, 0}, {0.3f, 2, 0.3f});
    o->transform.SetEulerAngles({0, 0, 20});
    Rigidbody* rb = Body(o, false);
    rb->freezeRotation = true;
    Frames(120);
    EXPECT_NEAR(o->transform.eulerAngles().z, 20, 0.01f);
}

TEST_F(PhysicsWorld, HidingTakesCollidersOutOfTheWorldAndShowingPutsThemBack) {
    Object* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
    Frames(1);
    EXPECT_TRUE(wall->Get<BoxCollider>()->inWorld());
    wall->Hide();
    EXPECT_FALSE(wall->Get<BoxCollider>()->inWorld()) << "at once, not at the next step";
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, Vec3::Forward(), 10));
    wall->Show();
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, Vec3::Forward(), 10));

    // A hidden dynamic body stands still and comes back where it was.
    Object* crate = Box("Crate", {10, 10, 0}, {1, 1, 1});
    Body(crate, false);
    Frames(1);
    crate->Hide();
    float y = crate->transform.position().y;
    Frames(30);
    EXPECT_EQ(crate->transform.position().y, y);
    crate->Show();
    Frames(30);
    EXPECT_LT(crate->transform.position().y, y - 0.5f);
}

// A hidden object keeps its Bullet object (made with its scene, or when it was last shown) and
// meets nothing while hidden; shown again it is where its transform is now, taken up as it was
// unless a field of its collider changed meanwhile.
enum class Made { Static, Kinematic, Dynamic };
struct HiddenCase {
    const char* name;
    Made made;
    bool shownFirst;       // in the world for a frame before it is hidden, or hidden from its creation
    bool resizedWhileHidden;
};

class HiddenObjects : public PhysicsWorld, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenObjects, KeepTheirBodyMeetNothingAndComeBackWhereTheyAre) {
    const HiddenCase c = GetParam();
    Object* thing = Box("Thing", {0, 0, 5}, {1, 1, 1});
    if (c.made != Made::Static) Body(thing, c.made == Made::Kinematic)->useGravity = false;
    if (!c.shownFirst) thing->Hide();
    Frames(1);
    if (c.shownFirst) {
        ASSERT_TRUE(physics().Raycast({0, 0, 0}, Vec3::Forward(), 10));
        thing->Hide();
    }
    const size_t made = physics().BulletObjectsMade();

    // Moved while hidden; a probe falls through where it is, and casts pass through it.
    thing->transform.SetPosition({3, 0, 5});
    Object* probe = Box("Probe", {3, 2, 5}, {0.5f, 0.5f, 0.5f});
    Body(probe, false);
    Record(probe);
    Frames(60);
    EXPECT_LT(probe->transform.position().y, -1.0f) << "fell through the hidden thing";
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_FALSE(physics().Raycast({3, 0, 0}, Vec3::Forward(), 10));
    EXPECT_FALSE(physics().SphereCast({0, 0, 0}, 0.2f, Vec3::Forward(), 10));
    EXPECT_FALSE(thing->Get<BoxCollider>()->inWorld());
    scene.Remove(probe);
    Frames(1);
    const size_t withProbe = physics().BulletObjectsMade();
    EXPECT_EQ(withProbe, made + 1) << "the probe's own";

    if (c.resizedWhileHidden) thing->Get<BoxCollider>()->size = {1, 1, 3};
    thing->Show();
    auto hit = physics().Raycast({3, 0, 0}, Vec3::Forward(), 10);
    ASSERT_TRUE(hit) << "shown, it is hit at once where its transform is";
    EXPECT_NEAR(hit->distance, c.resizedWhileHidden ? 3.5f : 4.5f, 1e-3f);
    EXPECT_EQ(hit->object.Get(), thing);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, Vec3::Forward(), 10)) << "not where it was";
    if (c.made == Made::Dynamic) {
        EXPECT_EQ(thing->Get<Rigidbody>()->velocity(), Vec3{}) << "at rest, as a body just made";
    }
    EXPECT_EQ(physics().BulletObjectsMade(), withProbe + (c.resizedWhileHidden ? 1 : 0))
        << "taken up as it was, or made again with its new size";

    // Hidden and shown again and again, it is the same object each time.
    const size_t now = physics().BulletObjectsMade();
    for (int i = 0; i < 20; ++i) {
        thing->Hide();
        Frames(1);
        thing->Show();
        Frames(1);
    }
    EXPECT_EQ(physics().BulletObjectsMade(), now);
    EXPECT_TRUE(physics().Raycast({3, 0, 0}, Vec3::Forward(), 10));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, HiddenObjects,
    ::testing::Values(HiddenCase{"StaticMadeHidden", Made::Static, false, false}, HiddenCase{"StaticShownFirst", Made::Static, true, false},
                      HiddenCase{"KinematicMadeHidden", Made::Kinematic, false, false},
                      HiddenCase{"KinematicShownFirst", Made::Kinematic, true, false},
                      HiddenCase{"DynamicMadeHidden", Made::Dynamic, false, false},
                      HiddenCase{"DynamicShownFirst", Made::Dynamic, true, false},
                      HiddenCase{"StaticResizedWhileHidden", Made::Static, false, true},
                      HiddenCase{"DynamicResizedWhileHidden", Made::Dynamic, true, true}),
    [](const ::testing::TestParamInfo<HiddenCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsWorld, AKinematicBodyPushesADynamicOneAside) {
    Object* pusher = Box("Pusher", {-3, 0, 0}, {1, 1, 1});
    Body(pusher, true);
    Object* ball = Box("Ball", {0, 0, 0}, {1, 1, 1});
    Body(ball, false)->useGravity = false;
    Record(ball);
    for (int i = 0; i < 60; ++i) {
        pusher->transform.Translate({0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_GT(ball->transform.position().x, 1.0f);
    EXPECT_EQ(Count(events, "Ball contact Pusher"), 1);
}

// Bullet leaves two sleeping objects' contacts alone, and the frame skips reading them: what they
// started must neither end nor start again while they sleep, whatever the frame's length, and
// must end or start again as usual once one of them wakes or leaves.
TEST_F(PhysicsWorld, ASleepingBodyKeepsItsContactAndZoneUntilItWakesOrGoes) {
    Object* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Record(ground);
    Object* zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true);
    Record(zone);
    Object* crate = Box("Crate", {0, 1, 0}, {1, 1, 1});
    Body(crate, false);
    Record(crate);
    const Events landed{"Zone enter Crate", "Crate enter Zone", "Ground contact Crate", "Crate contact Ground"};
    Frames(300);
    ASSERT_EQ(physics().BodiesAwake(), 0u) << "the crate has gone to sleep";
    EXPECT_EQ(events, landed);

    // Asleep through frames of one substep, of several (a slow frame) and of none (time stopped).
    Frames(120);
    for (int i = 0; i < 10; ++i) scene.Step(1.0f / 20);
    scene.SetTimeScale(0);
    Frames(10);
    scene.SetTimeScale(1);
    Frames(60);
    EXPECT_EQ(physics().BodiesAwake(), 0u);
    EXPECT_EQ(events, landed);

    // Knocked out of the zone and across the ground: it leaves the zone and lands again.
    crate->Get<Rigidbody>()->AddForce({4, 4, 0});
    Frames(240);
    EXPECT_EQ(Count(events, "Crate exit Zone"), 1);
    EXPECT_EQ(Count(events, "Zone exit Crate"), 1);
    EXPECT_EQ(Count(events, "Crate contact Ground"), 2);

    // Asleep again outside the zone; hidden and shown, it is built afresh and meets the ground anew.
    Frames(240);
    ASSERT_EQ(physics().BodiesAwake(), 0u);
    crate->Hide();
    Frames(2);
    crate->Show();
    Frames(120);
    EXPECT_EQ(Count(events, "Crate contact Ground"), 3);
    EXPECT_EQ(Count(events, "Crate enter Zone"), 1);
}

} // namespace
} // namespace pt::test
