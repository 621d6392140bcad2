// Blob shadows lie on what is below them: a character that jumps leaves its shadow on the ground,
// smaller and fainter the higher it goes; with nothing solid below, the shadow lies at the feet.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/BlobShadow.hpp"
#include "engine/runtime/Object.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

class ShadowOnTheGround : public ::testing::Test {
protected:
    void SetUp() override {
        content.Write("scenes/Yard.json", R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
          {"name": "Step", "position": [4, 0.5, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
          {"name": "Zone", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]}]},
          {"name": "Kitten", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1, "center": [0, 0.5, 0]},
                                            {"type": "BlobShadow", "radius": 0.5, "opacity": 0.6, "height": 0.02, "fadeHeight": 4}]}
        ]})");
        w.emplace(content.path());
        w->Load("Yard");
        (*w).Frames(1);
        kitten = (*w)->Find("Kitten");
        shadow = kitten->Get<BlobShadow>();
    }
    void PlaceKitten(Vec3 at) {
        kitten->transform.SetPosition(at);
        (*w).Frames(1);
    }
    test::ContentFolder content;
    std::optional<test::World> w;
    Object* kitten = nullptr;
    BlobShadow* shadow = nullptr;
};

TEST_F(ShadowOnTheGround, StaysOnTheGroundAsTheKittenRisesAndFadesWithHeight) {
    struct Case { const char* what; Vec3 kitten; float groundY; float radius; float opacity; };
    const Case cases[] = {
        {"standing", {0, 0, 0}, 0.02f, 0.5f, 0.6f},
        {"a jump's top, through a trigger zone", {0, 2, 0}, 0.02f, 0.375f, 0.3f},
        {"past the fade height", {0, 6, 0}, 0.02f, 0.25f, 0.0f},
        {"over the step", {4, 1.5f, 0}, 1.02f, 0.46875f, 0.525f},
        {"on the step", {4, 1, 0}, 1.02f, 0.5f, 0.6f},
    };
    for (const Case& c : cases) {
        PlaceKitten(c.kitten);
        Vec3 g = shadow->groundCentre();
        EXPECT_NEAR(g.y, c.groundY, 1e-3f) << c.what;
        EXPECT_NEAR(g.x, c.kitten.x, 1e-4f) << c.what << ": right under the kitten";
        EXPECT_NEAR(shadow->shownRadius(), c.radius, 1e-3f) << c.what;
        EXPECT_NEAR(shadow->shownOpacity(), c.opacity, 1e-3f) << c.what;
    }
}

// The ground is looked for when the shadow is asked for, once a frame: what changed below since
// the last look shows in the next frame, and a kitten moved within the frame is followed at once.
TEST_F(ShadowOnTheGround, AskedForItLooksAgainAfterAFrameOrAMove) {
    PlaceKitten({4, 1, 0});
    EXPECT_NEAR(shadow->groundCentre().y, 1.02f, 1e-3f) << "on the step";
    (*w)->Find("Step")->Hide();
    EXPECT_NEAR(shadow->groundCentre().y, 1.02f, 1e-3f) << "this frame's look is kept within the frame";
    (*w).Frames(1);
    EXPECT_NEAR(shadow->groundCentre().y, 0.02f, 1e-3f) << "the step gone: on the ground below";
    EXPECT_NEAR(shadow->shownOpacity(), 0.6f * (1 - 1 / 4.0f), 1e-3f);
    kitten->transform.SetPosition({30, 3, 0});  // off the ground's edge, no frame run
    EXPECT_NEAR(shadow->groundCentre().x, 30, 1e-4f);
    EXPECT_NEAR(shadow->groundCentre().y, 3.02f, 1e-3f);
}

TEST_F(ShadowOnTheGround, WithNothingBelowItLiesAtTheFeet) {
    PlaceKitten({30, 3, 0});  // off the ground's edge
    EXPECT_NEAR(shadow->groundCentre().y, 3.02f, 1e-3f);
    EXPECT_NEAR(shadow->shownOpacity(), 0.6f, 1e-3f);
}

} // namespace
} // namespace pt
