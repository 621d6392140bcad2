// Ray, sphere and line casts: the first collider on the way, with what passes through.
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.hpp"
#include "tests/engine/physics/PhysicsFixture.hpp"

namespace pt::test {
namespace {

class Casts : public PhysicsWorld {
protected:
    void SetUp() override {
        near = Box("Near", {0, 0, 3}, {2, 2, 1});
        far = Box("Far", {0, 0, 8}, {2, 2, 1});
    }
    Object* near = nullptr;
    Object* far = nullptr;
};

TEST_F(Casts, ARayReportsTheFirstColliderWithPointNormalAndDistance) {
    auto hit = physics().Raycast({0, 0, 0}, {0, 0, 2}, 20);  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), near);
    EXPECT_EQ(hit->collider, near->Get<BoxCollider>());
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 2.4f)) << "short of the first box";
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 0}, 20)) << "no direction, no hit";
}

TEST_F(Casts, HiddenObjectsAndTriggersAreSkippedUnlessAskedFor) {
    near->Hide();
    auto hit = physics().Raycast({0, 0, 0}, Vec3::Forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), far);
    QueryOptions withHidden;
    withHidden.includeHidden = true;
    hit = physics().Raycast({0, 0, 0}, Vec3::Forward(), 20, withHidden);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), near);

    near->Show();
    near->Get<BoxCollider>()->isTrigger = true;
    near->Get<BoxCollider>()->Refresh();
    hit = physics().SphereCast({0, 0, 0}, 0.3f, Vec3::Forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), far);
    QueryOptions withTriggers;
    withTriggers.includeTriggers = true;
    hit = physics().SphereCast({0, 0, 0}, 0.3f, Vec3::Forward(), 20, withTriggers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), near);
}

TEST_F(Casts, ASphereCastFindsWhatARayMisses) {
    // A post just beside the ray's line.
    Object* post = Box("Post", {0.6f, 0, 1.5f}, {0.4f, 2, 0.4f});
    EXPECT_EQ(physics().Raycast({0, 0, 0}, Vec3::Forward(), 20)->object.Get(), near);
    auto hit = physics().SphereCast({0, 0, 0}, 0.5f, Vec3::Forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), post);
    EXPECT_LT(hit->distance, 1.5f);
    EXPECT_FALSE(physics().SphereCast({0, 0, 0}, 0.5f, Vec3::Forward(), 0.5f)) << "beyond the reach";
}

TEST_F(Casts, TheCastersOwnCapsuleIsPassedThroughWhenIgnored) {
    // The kitten's bite starts inside its own capsule.
    CharacterMover* kitten = Mover("Kitten", {0, 0, 0});
    Object* enemy = Box("Enemy", {0, 0.3f, 1.2f}, {1, 1, 0.5f});
    QueryOptions bite;
    bite.ignore = kitten->object();
    auto hit = physics().SphereCast({0, 0.3f, 0}, kitten->radius, Vec3::Forward(), 1, bite);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), enemy);
    // Even without ignore, a cast does not report the collider it starts in.
    hit = physics().SphereCast({0, 0.3f, 0}, kitten->radius, Vec3::Forward(), 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), enemy);
    // And other casts see the mover (a creature's bite finds the kitten).
    hit = physics().Raycast({0, 0.5f, -3}, Vec3::Forward(), 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), &kitten->object());
}

TEST_F(Casts, ALineCastStopsAtAnUntaggedColliderInFrontOfAWall) {
    // The first collider on the line is reported, whatever its tag; one behind it is not seen.
    near->Hide();
    far->tag = "Wall";
    auto hit = physics().Linecast({0, 0, 0}, {0, 0, 12});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->tag, "Wall");
    EXPECT_NEAR(hit->point.z, 7.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    near->Show();
    hit = physics().Linecast({0, 0, 0}, {0, 0, 12});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), near);
    EXPECT_EQ(hit->object->tag, "Untagged");

    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 2})) << "a line that ends before the first box";
}

TEST_F(Casts, MeshesBuiltFromBoxesAndPlanesAreHit) {
    Object* level = scene.CreateObject("Level");
    level->transform.SetPosition({0, -1, 0});
    auto* mesh = level->Add<MeshCollider>();
    mesh->planes.push_back({{0, 0, 0}, {50, 50}, {}});
    mesh->boxes.push_back({{10, 1, 0}, {2, 2, 2}, {}});
    auto down = physics().Raycast({0, 5, 0}, -Vec3::Up(), 20);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object.Get(), level);
    EXPECT_NEAR(down->point.y, -1, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1, 1e-3f);
    auto side = physics().Raycast({5, 0, 0}, Vec3::Right(), 20);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.x, 9, 1e-3f);
    EXPECT_NEAR(side->normal.x, -1, 1e-3f);
    // Under the ground the plane is passed: its back is not a surface.
    EXPECT_FALSE(physics().Raycast({0, -5, 0}, Vec3::Up(), 10));
}

} // namespace
} // namespace pt::test
