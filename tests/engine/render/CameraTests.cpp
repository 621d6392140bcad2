// Which camera renders, and where the camera maths puts a world point on the screen.
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SceneLook.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Checks how the renderer picks its camera, how a camera projects world points to pixels, and how
// render components read their fields from a scene. The fixture makes two cameras, the later one
// with the greater depth, and its tests hide, disable or reparent them and ask for the active
// camera after each change. The other tests build their own world.
struct TwoCameras : ::testing::Test {
    test::World world;
    Camera* main = nullptr;
    Camera* cut = nullptr;
    void SetUp() override {
        main = world->CreateObject("MainCamera")->Add<Camera>();
        cut = world->CreateObject("CutSceneCam")->Add<Camera>();
        cut->depth = 1;
    }
};

TEST_F(TwoCameras, TheHighestDepthOfTheRenderingCamerasWins) {
    EXPECT_EQ(world->renderer().ActiveCamera(), cut);
    cut->object().Hide();
    EXPECT_EQ(world->renderer().ActiveCamera(), main) << "a hidden camera does not render";
    // Shown again before it is disabled, so that each check has a single cause for the camera
    // dropping out.
    cut->object().Show();
    cut->SetEnabled(false);
    EXPECT_EQ(world->renderer().ActiveCamera(), main) << "a disabled camera does not render";
    main->object().Hide();
    // The cut camera is still disabled, so no camera is left and the answer is null.
    EXPECT_EQ(world->renderer().ActiveCamera(), nullptr);
}

TEST_F(TwoCameras, EqualDepthsGoToTheFirstCreatedAndAHiddenParentCounts) {
    cut->depth = 0;
    EXPECT_EQ(world->renderer().ActiveCamera(), main);
    Object* rig = world->CreateObject("Rig");
    main->object().SetParent(rig);
    // The main camera's own object is not hidden; it drops out through its parent, although it
    // would win the tie.
    rig->Hide();
    EXPECT_EQ(world->renderer().ActiveCamera(), cut);
}

TEST(CameraMaths, PointsLandWhereTheViewSays) {
    test::World world;
    Object* o = world->CreateObject("Cam");
    auto* cam = o->Add<Camera>();
    // At distance 10 a 90° view reaches 10 up, and that fills 50 of the 100 pixels: 5 pixels per
    // unit. So 10 up gives y 50 - 50 = 0, since y grows downwards, and 10 right gives x 100 + 50 =
    // 150.
    cam->fieldOfView = 90;
    o->transform.SetPosition({0, 0, -10});
    const int w = 200, h = 100;
    struct Case { Vec3 world; float x, y, depth; const char* what; };
    // With a 90° vertical view, a point as far up as it is ahead sits on the top edge.
    const Case cases[] = {
        {{0, 0, 0}, 100, 50, 10, "straight ahead: the centre"},
        {{0, 10, 0}, 100, 0, 10, "45° up: the top edge"},
        {{10, 0, 0}, 150, 50, 10, "+X is to the right (half-height step in x at aspect 2)"},
        {{0, 0, -20}, 100, 50, -10, "behind the camera: negative depth"},
    };
    for (const Case& c : cases) {
        Vec3 s = cam->WorldToScreen(c.world, w, h);
        EXPECT_NEAR(s.x, c.x, 1e-3) << c.what;
        EXPECT_NEAR(s.y, c.y, 1e-3) << c.what;
        EXPECT_NEAR(s.z, c.depth, 1e-3) << c.what;
    }
    // Turned 90° to the right (yaw), the camera sees +X ahead.
    o->transform.SetRotation(Quat::Euler(0, 90, 0));
    // From the camera at (0, 0, -10) this point lies 10 along +X, so after the turn it is centred
    // at depth 10.
    Vec3 s = cam->WorldToScreen({10, 0, -10}, w, h);
    EXPECT_NEAR(s.x, 100, 1e-3);
    EXPECT_NEAR(s.z, 10, 1e-3);
}

TEST(RenderContent, ComponentsReadTheirFieldsFromAScene) {
    test::ContentFolder content;
    content.Write("scenes/Look.json", R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 40, "nearClip": 0.1, "farClip": 50, "depth": 2}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": "Tabby", "color": "#ff0000"},
                                     {"type": "BlobShadow", "radius": 0.8}]},
      {"name": "Look", "components": [{"type": "SceneLook", "skyColor": "#000000", "fog": true, "fogEnd": 60}]}
    ]})");
    content.CopyFromGame("materials/Tabby.json");
    test::World world(content.path());
    world.Load("Look");
    auto* cam = world->Find("Cam")->Get<Camera>();
    EXPECT_EQ(cam->fieldOfView, 40);
    // 0.1 has no exact binary form, so it gets a tolerant comparison; the whole numbers around it
    // are exact.
    EXPECT_FLOAT_EQ(cam->nearClip, 0.1f);
    EXPECT_EQ(cam->farClip, 50);
    EXPECT_EQ(cam->depth, 2);
    auto* mr = world->Find("Box")->Get<MeshRenderer>();
    EXPECT_EQ(mr->mesh.name, "sphere");
    EXPECT_EQ(mr->material().name, "Tabby");
    // The colour text has no alpha digits, and the result is fully opaque.
    EXPECT_EQ(mr->color, Color(1, 0, 0, 1));
    mr->SetMaterial("Calico");
    EXPECT_EQ(mr->material().name, "Calico");
    EXPECT_EQ(world->renderer().ActiveCamera(), cam);
    // An assert rather than an expect, because the next lines dereference the look.
    ASSERT_NE(world->renderer().ActiveLook(), nullptr);
    EXPECT_TRUE(world->renderer().ActiveLook()->fog);
    EXPECT_EQ(world->renderer().ActiveLook()->fogEnd, 60);
}

} // namespace
} // namespace pt
