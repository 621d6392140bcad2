// The renderer's draw list: drawn components are in it exactly while enabled on a shown object,
// and the cameras and looks keep the order they were made in however often they come and go.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SceneLook.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

std::set<MeshRenderer*> Listed(Renderer& r) {
    const auto& items = r.meshes().items();
    return {items.begin(), items.end()};
}

TEST(DrawList, RenderersAreListedExactlyWhileDrawn) {
    test::World world;
    Object* level = world->CreateObject("Level");
    MeshRenderer* a = world->CreateObject("A", level)->Add<MeshRenderer>();
    MeshRenderer* b = world->CreateObject("B", level)->Add<MeshRenderer>();
    MeshRenderer* c = world->CreateObject("C")->Add<MeshRenderer>();
    world->CreateObject("Shadow", level)->Add<BlobShadow>();
    Renderer& r = world->renderer();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::set<MeshRenderer*> expected;
        size_t shadows;
    } cases[] = {
        {"all shown", [] {}, {a, b, c}, 1},
        {"the level hidden", [&] { level->Hide(); }, {c}, 0},
        {"a renderer disabled under a hidden parent", [&] { b->SetEnabled(false); }, {c}, 0},
        {"the level shown again", [&] { level->Show(); }, {a, c}, 1},
        {"the first one removed", [&] { world->Remove(&a->object()); }, {c}, 1},
        {"the disabled one enabled", [&] { b->SetEnabled(true); }, {b, c}, 1},
    };
    for (const Case& k : cases) {
        k.act();
        EXPECT_EQ(Listed(r), k.expected) << k.what;
        EXPECT_EQ(r.shadows().size(), k.shadows) << k.what;
    }
    world.Frames(1);  // the removal is carried out; the list holds no trace of it
    EXPECT_EQ(Listed(r), (std::set<MeshRenderer*>{b, c}));
}

TEST(DrawList, CamerasAndLooksKeepTheirCreationOrderAcrossComingAndGoing) {
    test::World world;
    Camera* first = world->CreateObject("First")->Add<Camera>();
    Camera* second = world->CreateObject("Second")->Add<Camera>();
    SceneLook* day = world->CreateObject("Day")->Add<SceneLook>();
    SceneLook* night = world->CreateObject("Night")->Add<SceneLook>();
    Renderer& r = world->renderer();
    EXPECT_EQ(r.ActiveCamera(), first);
    EXPECT_EQ(r.ActiveLook(), day);
    first->object().Hide();
    day->SetEnabled(false);
    EXPECT_EQ(r.ActiveCamera(), second);
    EXPECT_EQ(r.ActiveLook(), night);
    first->object().Show();  // back after the second joined: equal depths still go to the first made
    day->SetEnabled(true);
    EXPECT_EQ(r.ActiveCamera(), first);
    EXPECT_EQ(r.ActiveLook(), day);
    second->depth = 2;
    EXPECT_EQ(r.ActiveCamera(), second);
    world->Remove(&second->object());
    world->Remove(&day->object());
    EXPECT_EQ(r.ActiveCamera(), first) << "a camera marked for removal is out at once";
    EXPECT_EQ(r.ActiveLook(), night);
}

} // namespace
} // namespace pt
