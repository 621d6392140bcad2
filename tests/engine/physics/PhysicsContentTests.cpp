// Colliders, bodies, movers and navigation surfaces described in content.
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// Writes scenes as JSON into a content folder, loads them into a World by name and checks how the
// described components behave. The first scene is run for a while, then probed with a mover, a ray
// and a navigation agent. The second has a faulty triangle list: loading must report it and keep
// the rest of that collider.
TEST(PhysicsContent, ALevelDescribedInContentStandsAndIsWalked) {
    ContentFolder content;
    content.Write("scenes/Yard.json", R"({"objects": [
      {"name": "Level", "components": [{"type": "NavMeshSurface", "cellSize": 0.3}], "children": [
        {"name": "Ground", "components": [{"type": "MeshCollider",
           "planes": [{"center": [0, 0, 0], "size": [30, 30]}],
           "boxes": [{"center": [0, 1, 0], "size": [8, 2, 1], "rotation": [0, 0, 0]}]}]},
        {"name": "Crate", "position": [5, 3, 5], "components": [
           {"type": "BoxCollider", "size": [1, 1, 1]},
           {"type": "Rigidbody", "mass": 2, "bounciness": 0.1}]},
        {"name": "Zone", "position": [-5, 1, -5], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2}]}
      ]},
      {"name": "Kitten", "tag": "Player", "position": [0, 0.5, -6], "components": [
        {"type": "CharacterMover", "center": [0, 1, 0], "stepOffset": 0.3, "slopeLimit": 45}]},
      {"name": "Watcher", "position": [-10, 0, -10], "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0]},
        {"type": "Rigidbody", "isKinematic": true},
        {"type": "NavAgent", "speed": 4, "autoBraking": false}]}
    ]})");
    World world(content.path());
    world.Load("Yard");
    world.Frames(90);
    // The crate is 1 high, so at rest on the plane at y 0 its centre is at 0.5.
    EXPECT_NEAR(world->Find("Level/Crate")->transform.position().y, 0.5f, 0.05f) << "fell onto the mesh ground";
    auto* kitten = world->Find("Kitten")->Get<CharacterMover>();
    kitten->Move({0, -1, 0});
    EXPECT_TRUE(kitten->isGrounded());
    // At height 1 the ray meets the mesh's box, which is 1 deep about z 0, so its near face is at
    // z -0.5.
    auto hit = world->physics().Raycast({0, 1, -6}, Vec3::Forward(), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Ground") << "the box of the mesh";
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);

    auto* agent = world->Find("Watcher")->Get<NavAgent>();
    agent->SetDestination({10, 0, 10});
    // The straight way is about 28.3 long and crosses the box; 10 seconds at speed 4 cover 40,
    // which leaves room for going round.
    world.Seconds(10);
    EXPECT_TRUE(agent->arrived());
    EXPECT_NEAR(world->Find("Watcher")->transform.position().x, 10, 0.05f);
}

TEST(PhysicsContent, BadTrianglesAreNamedAndLeftOut) {
    ContentFolder content;
    content.Write("scenes/Broken.json", R"({"objects": [
      {"name": "Floor", "components": [{"type": "MeshCollider",
         "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 2, 7],
         "planes": [{"size": [4, 4]}]}]}]})");
    World world(content.path());
    world.ExpectErrors();
    world.Load("Broken");
    EXPECT_TRUE(world.log().HasFragment("MeshCollider on 'Floor': triangles must be index triples into vertices (1 out of range"));
    // The ray comes down at x 1, z 1, outside the listed triangle but within the 4 by 4 plane, so
    // a hit proves the plane was kept.
    auto hit = world->physics().Raycast({1, 1, 1}, -Vec3::Up(), 5);
    ASSERT_TRUE(hit) << "the rest of the mesh stands";
    EXPECT_NEAR(hit->point.y, 0, 1e-3f);
}

} // namespace
} // namespace pt::test
