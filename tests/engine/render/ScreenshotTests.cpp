// The built-in test scenes drawn offscreen (SDL's offscreen driver, Mesa's software GL): something
// is drawn, shapes land where the camera maths puts them, and the picture changes when a camera,
// a renderer, a material or the UI changes. The pictures are kept in the build folder
// (screenshots/).
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/fx/ParticleEffect.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ModelLibrary.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/SceneLook.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "support/OffscreenPicture.hpp"
#include "support/RunGame.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 640, kHeight = 360;

using test::At;
using test::Changed;

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<test::World>();
        std::string error;
        // No silent pass: a machine without a working GL ES 3.0 must say so.
        ASSERT_TRUE(picture_.Open(world_->scene(), error)) << "cannot draw offscreen on this machine: " << error << test::kOffscreenNeeds;
    }
    void TearDown() override {
        world_.reset();  // GL objects go while the context is still there
        picture_.Close();
    }

    test::World& world() { return *world_; }
    Renderer& renderer() { return world_->scene().renderer(); }

    // Plays a few frames, draws, keeps the picture as screenshots/<name>.png.
    Bitmap Shoot(const std::string& name) {
        world().Frames(2);
        return picture_.Take(name);
    }

    Vec2 Project(const std::string& cameraPath, const std::string& objectPath) {
        Camera* cam = world()->Find(cameraPath)->Get<Camera>();
        Vec3 s = cam->WorldToScreen(world()->Find(objectPath)->transform.position(), kWidth, kHeight);
        return {s.x, s.y};
    }
    // A fountain of sparks on the lawn in the main camera's view, added or blended.
    Object* AddSparks(bool additive) {
        Object* sparks = world()->CreateObject("Sparks");
        sparks->transform.SetPosition({0, 0, -3});
        auto* fx = sparks->Add<ParticleEffect>();
        fx->rate = 200;
        fx->startSize = 0.4f;
        fx->additive = additive;
        return sparks;
    }
    Vec2 Centre(const std::string& uiPath) {
        UiRect r = world()->ui().ScreenRect(*world()->Find(uiPath)->Get<RectTransform>());
        return r.center();
    }

private:
    test::OffscreenPicture picture_{kWidth, kHeight};
    std::unique_ptr<test::World> world_;
};

bool Near(Color a, Color b, float tolerance = 0.04f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Distinct colours, in coarse steps: a blank picture has one.
size_t Colours(const Bitmap& b) {
    std::set<int> seen;
    for (size_t i = 0; i < b.rgba.size(); i += 4) seen.insert((b.rgba[i] >> 4) << 8 | (b.rgba[i + 1] >> 4) << 4 | (b.rgba[i + 2] >> 4));
    return seen.size();
}

// Pixels inside a rectangle that pass a test (text strokes, say).
int Count(const Bitmap& b, UiRect r, bool (*pass)(Color)) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
            if (pass(b.At(x, y))) ++n;
    return n;
}

TEST_F(Screenshot, ShapesAreLitAndLandWhereTheCameraPutsThem) {
    world().Load("TestShapes");
    Bitmap b = Shoot("TestShapes");
    ASSERT_EQ(b.width, kWidth);
    ASSERT_EQ(b.height, kHeight);
    EXPECT_GT(Colours(b), 50u) << "the picture is (nearly) blank";
    EXPECT_TRUE(Near(b.At(kWidth / 2, 2), Color(0x6f / 255.0f, 0xa8 / 255.0f, 0xdc / 255.0f))) << "the top is the scene's sky";

    Color box = At(b, Project("MainCamera", "Box"));
    Color sphere = At(b, Project("MainCamera", "Sphere"));
    Color capsule = At(b, Project("MainCamera", "Capsule"));
    EXPECT_GT(box.r, box.g + 0.25f) << "the red box is at its projected centre";
    EXPECT_GT(sphere.b, sphere.r + 0.3f) << "the blue sphere is at its projected centre";
    EXPECT_GT(capsule.r, capsule.b + 0.15f) << "the tabby capsule is at its projected centre";
    // Lit by a sun from above: the sphere's top is brighter than its bottom.
    Vec2 sc = Project("MainCamera", "Sphere");
    Color top = b.At(static_cast<int>(sc.x), static_cast<int>(sc.y) - 14), bottom = b.At(static_cast<int>(sc.x), static_cast<int>(sc.y) + 14);
    EXPECT_GT(top.b, bottom.b + 0.1f);
    EXPECT_EQ(renderer().stats().meshesDrawn, 4);
    EXPECT_EQ(renderer().stats().shadowsDrawn, 3);
}

TEST_F(Screenshot, ShowingTheHigherDepthCameraChangesThePicture) {
    world().Load("TestShapes");
    Bitmap front = Shoot("TestShapes_main");
    world()->Find("TopCamera")->Show();
    ASSERT_EQ(renderer().ActiveCamera(), world()->Find("TopCamera")->Get<Camera>());
    Bitmap top = Shoot("TestShapes_top");
    EXPECT_GT(Changed(front, top), 0.3) << "the top camera sees another picture";
    // Seen from above the sphere is still where the top camera's maths puts it.
    Color sphere = At(top, Project("TopCamera", "Sphere"));
    EXPECT_GT(sphere.b, sphere.r + 0.3f);
    // No sky from straight above: the lawn fills the view.
    EXPECT_GT(top.At(4, 4).g, top.At(4, 4).b);

    world()->Find("TopCamera")->Get<Camera>()->SetEnabled(false);
    Bitmap back = Shoot("TestShapes_back");
    EXPECT_LT(Changed(front, back), 0.01) << "disabling the top camera gives the main camera's picture again";
}

TEST_F(Screenshot, DisabledRenderersVanishAndSwappedMaterialsShow) {
    world().Load("TestShapes");
    Vec2 sphereAt = Project("MainCamera", "Sphere"), capsuleAt = Project("MainCamera", "Capsule");
    world()->Find("Sphere")->Get<MeshRenderer>()->SetEnabled(false);
    world()->Find("Capsule")->Get<MeshRenderer>()->SetMaterial("#20e020");
    Bitmap b = Shoot("TestShapes_swapped");
    Color sphere = At(b, sphereAt), capsule = At(b, capsuleAt);
    EXPECT_LT(sphere.b, sphere.g) << "a disabled mesh renderer is not drawn: the lawn shows";
    EXPECT_GT(capsule.g, capsule.r + 0.3f) << "the capsule wears the material set at run time";
    EXPECT_EQ(renderer().stats().meshesDrawn, 3);
}

TEST_F(Screenshot, NoCameraOnGivesBlackAndAMissingMaterialIsMagenta) {
    world().Load("TestShapes");
    world().ExpectErrors();  // the missing material is the point
    world()->Find("Box")->Get<MeshRenderer>()->SetMaterial("NoSuchMaterial");
    Bitmap b = Shoot("TestShapes_missing");
    Color box = At(b, Project("MainCamera", "Box"));
    EXPECT_TRUE(Near(box, Color(1, 0, 1), 0.05f));
    EXPECT_TRUE(world().log().HasFragment("material 'NoSuchMaterial'"));
    world()->Find("MainCamera")->Hide();
    Bitmap dark = Shoot("TestShapes_nocamera");
    EXPECT_EQ(Colours(dark), 1u);
    EXPECT_TRUE(Near(dark.At(10, 10), Color::Black()));
}

TEST_F(Screenshot, ParticleSparksGlowWhereTheyAre) {
    world().Load("TestShapes");
    Object* sparks = AddSparks(true);
    world().Frames(30);  // half a second of sparks
    Bitmap lit = Shoot("TestShapes_sparks");
    EXPECT_GT(renderer().stats().particlesDrawn, 50);
    // Additive yellow over the lawn: some pixels above the disc turn brighter than any grass.
    Vec2 at = Project("MainCamera", "Sparks");
    UiRect above{at.x - 40, at.y - 90, 80, 90};
    int glowing = Count(lit, above, [](Color c) { return c.r > 0.75f && c.g > 0.75f; });
    EXPECT_GT(glowing, 20);
    sparks->Hide();
    Bitmap dark = Shoot("TestShapes_nosparks");
    EXPECT_EQ(renderer().stats().particlesDrawn, 0) << "a hidden effect is not drawn";
    EXPECT_EQ(Count(dark, above, [](Color c) { return c.r > 0.75f && c.g > 0.75f; }), 0);
}

bool Bright(Color c) { return c.r > 0.8f && c.g > 0.8f; }

TEST_F(Screenshot, UiPanelWithTextAndAHalfFilledBar) {
    world().Load("TestUi");
    Bitmap b = Shoot("TestUi");
    UiRect panel = world()->ui().ScreenRect(*world()->Find("Canvas/Panel")->Get<RectTransform>());
    EXPECT_GT(panel.width, 100);
    Color inside = b.At(static_cast<int>(panel.x + 6), static_cast<int>(panel.y + 6));
    EXPECT_LT(inside.r, 0.25f) << "the dark panel is drawn where the UI lays it out";
    Color outside = b.At(static_cast<int>(panel.x - 6), static_cast<int>(panel.y - 6));
    EXPECT_GT(outside.b, 0.7f) << "the sky around it";

    UiRect fill = world()->ui().ScreenRect(*world()->Find("Canvas/Panel/BarBack/Fill")->Get<RectTransform>());
    Vec2 quarter{fill.x + fill.width * 0.25f, fill.center().y}, threeQuarters{fill.x + fill.width * 0.75f, fill.center().y};
    EXPECT_GT(At(b, quarter).g, 0.6f) << "the filled half";
    EXPECT_LT(At(b, threeQuarters).g, 0.15f) << "the empty half shows the dark bar behind";

    UiRect title = world()->ui().ScreenRect(*world()->Find("Canvas/Panel/Title")->Get<RectTransform>());
    UiRect info = world()->ui().ScreenRect(*world()->Find("Canvas/Panel/Info")->Get<RectTransform>());
    EXPECT_GT(Count(b, title, Bright), 150) << "the title's letters";
    EXPECT_GT(Count(b, info, Bright), 20) << "the info line's letters";

    world()->Find("Canvas/Panel/BarBack/Fill")->Get<Image>()->SetFillAmount(1);
    Bitmap full = Shoot("TestUi_full");
    EXPECT_GT(At(full, threeQuarters).g, 0.6f) << "a full bar";
}

bool Dark(Color c) { return c.r + c.g + c.b < 0.8f; }

TEST_F(Screenshot, TouchControlsAreDrawnAndHideWithTheirCanvas) {
    world().Load("TestTouch");
    Bitmap b = Shoot("TestTouch");
    Color knob = At(b, Centre("Canvas/Joystick"));
    EXPECT_GT(knob.r, 0.7f);
    EXPECT_TRUE(Near(Color(knob.r, knob.r, knob.r), knob, 0.08f)) << "the grey knob sits in the middle of the stick";
    UiRect jump = world()->ui().ScreenRect(*world()->Find("Canvas/Jump")->Get<RectTransform>());
    Color rim = b.At(static_cast<int>(jump.center().x), static_cast<int>(jump.y + jump.height * 0.15f));
    EXPECT_GT(rim.b, rim.r + 0.2f) << "the blue jump button";
    EXPECT_GT(Count(b, jump, Dark), 40) << "its label";

    world()->Find("Canvas")->Hide();
    Bitmap bare = Shoot("TestTouch_hidden");
    Color lawn = At(bare, Centre("Canvas/Joystick"));
    EXPECT_GT(lawn.g, lawn.r + 0.2f) << "with the controls hidden the lawn shows";
    EXPECT_GT(Changed(b, bare), 0.05);
}

TEST_F(Screenshot, TheOverlayShowsOverThePicture) {
    world().Load("TestShapes");
    Bitmap plain = Shoot("TestShapes_plain");
    renderer().SetOverlay(true);
    Bitmap over = Shoot("TestShapes_overlay");
    UiRect corner{8, 8, 200, 60};
    EXPECT_GT(Count(over, corner, Bright), 40) << "figures in the top-left corner";
    EXPECT_EQ(Count(plain, corner, Bright), 0);
}

// The lines logged as errors, one a line.
std::string Errors(const Log& log) {
    std::string all;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error) all += e.text + "\n";
    return all;
}

// Pixels that differ at all between two pictures inside a rectangle.
int Differing(const Bitmap& a, const Bitmap& b, UiRect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            Color p = a.At(x, y), q = b.At(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
        }
    return n;
}

// A model is drawn only while some of it can be in the view: one behind the camera is left out
// (and costs no draw), and comes back once it is moved in front.
TEST_F(Screenshot, AModelOutOfTheViewIsLeftOutUntilItComesIntoIt) {
    world().Load("TestShapes");
    Bitmap bare = Shoot("TestShapes_nocrates");
    const int meshes = renderer().stats().meshesDrawn, draws = renderer().stats().drawCalls;
    Object* front = world()->Spawn("Crate", {0, 0, -5}, Quat{});
    Object* back = world()->Spawn("Crate", {0, 0, -12}, Quat{});  // 4 m behind the camera
    ASSERT_TRUE(front && back);
    Bitmap one = Shoot("TestShapes_onecrate");
    ASSERT_TRUE(Errors(world().log()).empty()) << Errors(world().log());
    EXPECT_EQ(renderer().stats().meshesDrawn, meshes + 1) << "the crate behind the camera is left out";
    const int crateDraws = renderer().stats().drawCalls - draws;
    EXPECT_GT(crateDraws, 0);
    Vec3 at = world()->Find("MainCamera")->Get<Camera>()->WorldToScreen({0, 0.4f, -5}, kWidth, kHeight);
    EXPECT_GT(Differing(bare, one, {at.x - 20, at.y - 20, 40, 40}), 1000) << "the crate in front is in the picture";

    back->transform.SetPosition({1.5f, 0, -5});
    Shoot("TestShapes_twocrates");
    EXPECT_EQ(renderer().stats().meshesDrawn, meshes + 2);
    EXPECT_EQ(renderer().stats().drawCalls, draws + crateDraws) << "a second crate joins the first's draw";
}

// A model nothing animates, left at rest, is drawn whole: every crate on the screen is one draw.
// Drawn part by part (once a node has moved, however little) the picture is the same; a part
// moved for real shows where it was moved; each painting of the regions is a draw of its own.
TEST_F(Screenshot, StillModelsAtRestAreOneDrawAndLookAsDrawnPartByPart) {
    world().Load("TestShapes");
    Shoot("TestShapes_nocrates");
    const int draws = renderer().stats().drawCalls;
    Object* crates[] = {world()->Spawn("Crate", {-0.8f, 0, -5}, Quat{}), world()->Spawn("Crate", {0.8f, 0, -5}, Quat{})};
    ASSERT_TRUE(crates[0] && crates[1]);
    ModelRenderer* looks[] = {crates[0]->GetInChildren<ModelRenderer>(), crates[1]->GetInChildren<ModelRenderer>()};
    const size_t parts = looks[0]->asset()->data.parts.size();
    ASSERT_GT(parts, 1u) << "a crate of one part would show nothing here";
    Bitmap whole = Shoot("TestShapes_crates_whole");
    ASSERT_TRUE(Errors(world().log()).empty()) << Errors(world().log());
    EXPECT_EQ(renderer().stats().drawCalls, draws + 1);

    // A node scaled by a millionth: no longer at rest, so drawn part by part.
    Object* node = looks[0]->node(0);
    ASSERT_TRUE(node);
    const Vec3 rest = node->transform.localScale;
    for (ModelRenderer* look : looks) look->node(0)->transform.localScale = rest * 1.000001f;
    Bitmap byParts = Shoot("TestShapes_crates_parts");
    EXPECT_EQ(renderer().stats().drawCalls, draws + 2 * static_cast<int>(parts));
    EXPECT_LT(Changed(whole, byParts), 0.0005) << "drawn whole, the crates look as drawn part by part";

    Camera* cam = world()->Find("MainCamera")->Get<Camera>();
    auto onScreen = [&](Object* o) {
        Vec3 s = cam->WorldToScreen(o->transform.position() + Vec3{0, 0.4f, 0}, kWidth, kHeight);
        return Vec2{s.x, s.y};
    };
    const Vec2 first = onScreen(crates[0]), second = onScreen(crates[1]);
    const UiRect around{first.x - 30, first.y - 80, 60, 80};
    node->transform.localScale = rest;
    looks[1]->node(0)->transform.localScale = rest;
    const Vec3 restAt = node->transform.localPosition;
    node->transform.localPosition.y += 0.6f;
    Bitmap lifted = Shoot("TestShapes_crates_lifted");
    EXPECT_GT(Differing(whole, lifted, around), 500) << "the first crate's moved part shows where it was moved";
    EXPECT_EQ(renderer().stats().drawCalls, draws + static_cast<int>(parts) + 1) << "the other crate is still drawn whole";
    node->transform.localPosition = restAt;

    // Painted in their own colours, the crates are a draw each, each in its colour.
    for (const auto& region : looks[0]->asset()->data.parts) looks[1]->SetRegionColor(region.material, {0.1f, 0.2f, 0.9f, 1});
    Bitmap painted = Shoot("TestShapes_crates_painted");
    EXPECT_EQ(renderer().stats().drawCalls, draws + 2);
    Color a = painted.At(static_cast<int>(first.x), static_cast<int>(first.y));
    Color b = painted.At(static_cast<int>(second.x), static_cast<int>(second.y));
    EXPECT_TRUE(Near(a, whole.At(static_cast<int>(first.x), static_cast<int>(first.y)))) << "the first crate keeps its wood";
    EXPECT_GT(b.b, b.r + 0.2f) << "the second crate is painted blue";
}

// Shapes of one mesh in different plain colours are one draw, each shape in its own colour; a
// see-through colour is drawn apart, after the opaque world.
TEST_F(Screenshot, ShapesOfOneMeshInPlainColoursShareADraw) {
    world().Load("TestShapes");
    Shoot("TestShapes_onebox");
    const int draws = renderer().stats().drawCalls;
    auto addBox = [&](const char* name, Vec3 at, const char* material) {
        Object* o = world()->CreateObject(name);
        o->transform.SetPosition(at);
        o->Add<MeshRenderer>()->SetMaterial(material);
        return o;
    };
    addBox("GreenBox", {-0.8f, 0.5f, -2}, "#20c020");
    addBox("WhiteBox", {0.8f, 0.5f, -2}, "#f0f0f0");
    Bitmap b = Shoot("TestShapes_threeboxes");
    EXPECT_EQ(renderer().stats().drawCalls, draws) << "the new boxes join the red box's draw";
    Color red = At(b, Project("MainCamera", "Box")), green = At(b, Project("MainCamera", "GreenBox"));
    Color white = At(b, Project("MainCamera", "WhiteBox"));
    EXPECT_GT(red.r, red.g + 0.25f);
    EXPECT_GT(green.g, green.r + 0.25f);
    EXPECT_GT(std::min({white.r, white.g, white.b}), 0.6f);

    addBox("GlassBox", {0, 0.5f, -3}, "#2040e080");
    Bitmap glass = Shoot("TestShapes_glassbox");
    EXPECT_EQ(renderer().stats().drawCalls, draws + 1) << "the see-through box is drawn apart";
    Color through = At(glass, Project("MainCamera", "GlassBox"));
    EXPECT_GT(through.b, through.r + 0.1f);
}

// The fog veils what is far and leaves what is nearer than its start exactly as with no fog; a
// glossy material shines where it faces the sun and is its plain colour where it faces away.
TEST_F(Screenshot, TheFogAndTheHighlightShowWhereTheyApply) {
    world().Load("TestShapes");
    auto addSphere = [&](const char* name, Vec3 at, const char* material) {
        Object* o = world()->CreateObject(name);
        o->transform.SetPosition(at);
        auto* mr = o->Add<MeshRenderer>();
        mr->SetMesh("sphere");
        mr->SetMaterial(material);
        return mr;
    };
    MeshRenderer* ball = addSphere("Ball", {0, 1.4f, -5}, "#2a2628");
    addSphere("Far", {0, 3, 36}, "#d04030");  // 44 m away: past the fog's start at 20 m
    Bitmap fogged = Shoot("TestShapes_fog");
    ASSERT_TRUE(Errors(world().log()).empty()) << Errors(world().log());
    world()->Find("Look")->Get<SceneLook>()->fog = false;
    Bitmap clear = Shoot("TestShapes_nofog");

    const Color fog{0xb8 / 255.0f, 0xcc / 255.0f, 0xe0 / 255.0f};
    auto away = [&](Color c) { return std::abs(c.r - fog.r) + std::abs(c.g - fog.g) + std::abs(c.b - fog.b); };
    const Vec2 far = Project("MainCamera", "Far");
    EXPECT_LT(away(At(fogged, far)), away(At(clear, far)) - 0.5f) << "the far sphere takes the fog's colour";
    const Vec2 c = Project("MainCamera", "Ball");
    Camera* cam = world()->Find("MainCamera")->Get<Camera>();
    const float r = c.y - cam->WorldToScreen({0, 1.9f, -5}, kWidth, kHeight).y;  // the ball's radius on the screen
    ASSERT_GT(r, 20);
    const UiRect inside{c.x - r / 2, c.y - r / 2, r, r};
    EXPECT_EQ(Differing(fogged, clear, inside), 0) << "nearer than the fog's start, the fog changes nothing";

    // The sun shines from above, the right and the camera's side: the highlight is in the top
    // half, and the bottom left faces away.
    ball->SetMaterial("kitten_black");
    Bitmap glossy = Shoot("TestShapes_gloss");
    auto brightest = [&](const Bitmap& b) {
        float most = 0;
        for (int y = static_cast<int>(c.y - r); y < static_cast<int>(c.y); ++y)
            for (int x = static_cast<int>(c.x - r); x < static_cast<int>(c.x + r); ++x) {
                if (std::hypot(x - c.x, y - c.y) > r * 0.9f) continue;  // on the ball only
                Color p = b.At(x, y);
                most = std::max(most, p.r + p.g + p.b);
            }
        return most;
    };
    EXPECT_GT(brightest(glossy), brightest(clear) + 0.3f) << "the highlight";
    const UiRect shaded{c.x - r * 0.75f, c.y + r * 0.45f, r * 0.3f, r * 0.3f};
    EXPECT_EQ(Differing(glossy, clear, shaded), 0) << "facing away from the sun, glossy is the plain colour";
}

// The fog's share on the screen is the one of the distance to the point seen there, both on
// land that reaches far into the fog (its triangles far longer than the fog's span, so the share
// is worked out per pixel) and on a small wall out in it (where the share comes from its
// vertices): each pixel is the picture without fog mixed with the fog's colour at that share.
TEST_F(Screenshot, TheFogsShareFollowsTheDistanceOnLandAndOnSmallShapes) {
    world().Load("TestShapes");
    for (const char* name : {"Ground", "Box", "Sphere", "Capsule"}) world()->Find(name)->Hide();
    auto addBox = [&](const char* name, Vec3 at, Vec3 scale, const char* material) {
        Object* o = world()->CreateObject(name);
        o->transform.SetPosition(at);
        o->transform.localScale = scale;
        auto* mr = o->Add<MeshRenderer>();
        mr->SetMesh("box");
        mr->SetMaterial(material);
    };
    addBox("Land", {0, -0.05f, 0}, {400, 0.1f, 400}, "#807060");    // its top at 0
    addBox("Wall", {6, 3, 30}, {6, 6, 0.1f}, "#c04030");               // facing the camera at z 29.95
    Bitmap fogged = Shoot("TestShapes_fogshare");
    ASSERT_TRUE(Errors(world().log()).empty()) << Errors(world().log());
    SceneLook* look = world()->Find("Look")->Get<SceneLook>();
    look->fog = false;
    Bitmap clear = Shoot("TestShapes_fogshare_clear");

    Camera* cam = world()->Find("MainCamera")->Get<Camera>();
    const Vec3 eye = cam->transform().position();
    // Points along a line that climbs the screen as t grows, each pixel row from where the line
    // starts to where it ends checked at the point seen at the row's middle.
    auto check = [&](const char* what, Vec3 (*along)(float), float t0, float t1) {
        auto rowOf = [&](float t) { return cam->WorldToScreen(along(t), kWidth, kHeight).y; };
        const int top = static_cast<int>(rowOf(t1)) + 1, bottom = static_cast<int>(rowOf(t0)) - 1;
        int checked = 0, inFog = 0, off = 0;
        for (int row = top; row <= bottom; ++row) {
            float lo = t0, hi = t1;
            for (int i = 0; i < 60; ++i) {
                const float t = (lo + hi) / 2;
                (rowOf(t) > static_cast<float>(row) + 0.5f ? lo : hi) = t;
            }
            const Vec3 p = along((lo + hi) / 2);
            const int column = static_cast<int>(cam->WorldToScreen(p, kWidth, kHeight).x);
            const float share = std::clamp((Distance(p, eye) - look->fogStart) / (look->fogEnd - look->fogStart), 0.0f, 1.0f);
            const Color c = clear.At(column, row), f = look->fogColor;
            const Color want{c.r + (f.r - c.r) * share, c.g + (f.g - c.g) * share, c.b + (f.b - c.b) * share};
            ++checked;
            inFog += share > 0;
            if (!Near(fogged.At(column, row), want, 3.0f / 255)) {
                ADD_FAILURE() << what << ": row " << row << ", " << Distance(p, eye) << " m away, share " << share;
                if (++off > 3) return;
            }
        }
        EXPECT_GT(checked, 10) << what;
        EXPECT_GT(inFog, 5) << what << ": some of it is in the fog";
    };
    // The land straight ahead, from 8 m to 150 m; the wall's face from its foot to its top.
    check("the land", [](float z) { return Vec3{0, 0, z}; }, 8, 150);
    check("the wall", [](float y) { return Vec3{6, y, 29.95f}; }, 0.2f, 5.8f);

    // Past the fog's end a shape is the fog's colour: under a sky the picture cannot tell from
    // it (the same colour to its rounding) it is not drawn at all.
    look->fog = true;
    addBox("Beyond", {0, 6, 80}, {2, 2, 2}, "#202020");  // 88 m away, the fog ending at 60 m
    Shoot("TestShapes_beyondfog");
    const int underOtherSky = renderer().stats().meshesDrawn;
    look->skyColor = {look->fogColor.r + 0.4f / 255, look->fogColor.g, look->fogColor.b - 0.4f / 255, 1};
    Bitmap foggySky = Shoot("TestShapes_beyondfog_foggysky");
    EXPECT_EQ(renderer().stats().meshesDrawn, underOtherSky - 1);
    EXPECT_TRUE(Near(At(foggySky, Project("MainCamera", "Beyond")), look->fogColor, 1.0f / 255));
}

// A plain panel of full opacity keeps the world from being shaded under it; the rest of the
// picture is exactly as it was, and the panel shows where it is laid out (the top-left quarter,
// so a mask turned upside down or sideways would show). A shape wholly under it is not drawn at
// all; one that reaches out from under it is.
TEST_F(Screenshot, AnOpaquePanelLeavesTheRestOfThePictureAsItWas) {
    world().Load("TestShapes");
    auto addSphere = [&](const char* name, Vec3 at) {
        Object* o = world()->CreateObject(name);
        o->transform.SetPosition(at);
        auto* mr = o->Add<MeshRenderer>();
        mr->SetMesh("sphere");
        mr->SetMaterial("#e0e020");
    };
    addSphere("Hidden", {-2.5f, 3.2f, 0});   // well inside the top-left quarter
    addSphere("Astride", {0, 3.2f, 0});      // across the quarter's right edge
    const Vec2 hidden = Project("MainCamera", "Hidden"), astride = Project("MainCamera", "Astride");
    ASSERT_TRUE(hidden.x > 40 && hidden.x < kWidth / 2 - 40 && hidden.y > 40 && hidden.y < kHeight / 2 - 40) << hidden.x << ", " << hidden.y;
    ASSERT_TRUE(std::abs(astride.x - kWidth / 2) < 20 && astride.y < kHeight / 2 - 40) << astride.x << ", " << astride.y;
    Bitmap bare = Shoot("TestShapes_nopanel");
    const int drawnBare = renderer().stats().meshesDrawn;
    Object* canvas = test::MakeCanvas(world().scene());
    Object* panel = test::MakeRect(world().scene(), canvas, "Panel", {0, 0}, {0, 0});
    auto* rect = panel->Get<RectTransform>();
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {0.5f, 1};
    panel->Add<Image>()->color = {0.8f, 0.1f, 0.1f, 1};
    Bitmap covered = Shoot("TestShapes_panel");
    EXPECT_EQ(renderer().stats().meshesDrawn, drawnBare - 1) << "the sphere wholly under the panel is left out, the one astride it drawn";
    EXPECT_TRUE(Near(At(covered, {astride.x + 10, astride.y}), At(bare, {astride.x + 10, astride.y}), 0.01f));
    const float w = kWidth, h = kHeight;
    EXPECT_EQ(Differing(bare, covered, {0, h / 2 + 1, w, h / 2 - 1}), 0) << "the bottom half is untouched";
    EXPECT_EQ(Differing(bare, covered, {w / 2 + 1, 0, w / 2 - 1, h}), 0) << "the right half is untouched";
    EXPECT_TRUE(Near(covered.At(kWidth / 4, kHeight / 4), Color(0.8f, 0.1f, 0.1f)));
    EXPECT_TRUE(Near(covered.At(2, 2), Color(0.8f, 0.1f, 0.1f)));

    // See-through, the world shows through it as before.
    panel->Get<Image>()->color = {0.8f, 0.1f, 0.1f, 0.5f};
    Bitmap through = Shoot("TestShapes_halfpanel");
    Color mixed = through.At(kWidth / 4, kHeight / 4), under = bare.At(kWidth / 4, kHeight / 4);
    EXPECT_TRUE(Near(mixed, Color(0.4f + under.r / 2, 0.05f + under.g / 2, 0.05f + under.b / 2), 0.02f));
}

// A see-through plain quad over the whole screen (a dialog's dimming) gives the picture the
// blending would: every pixel, the world's, its shadows and sparks (blended ones, and added ones
// that saturate), and the UI under the quad, is the picture without it mixed with the quad's
// colour.
class Dimming : public Screenshot, public ::testing::WithParamInterface<bool> {};

TEST_P(Dimming, MixesEveryPixelWithItsColour) {
    world().Load("TestShapes");
    AddSparks(GetParam());
    Object* canvas = test::MakeCanvas(world().scene());
    test::MakeRect(world().scene(), canvas, "Badge", {0, 0}, {120, 60})->Add<Image>()->color = {0.9f, 0.8f, 0.2f, 0.7f};
    world().Frames(30);
    // The sparks stand still for the two pictures.
    world().scene().SetTimeScale(0);
    Bitmap bare = Shoot("TestShapes_undimmed");
    Object* dim = test::MakeRect(world().scene(), canvas, "Dim", {0, 0}, {0, 0});
    dim->Get<RectTransform>()->anchorMin = {0, 0};
    dim->Get<RectTransform>()->anchorMax = {1, 1};
    const Color veil{0.1f, 0.1f, 0.25f, 0.6f};
    dim->Add<Image>()->color = veil;
    Object* title = test::MakeRect(world().scene(), canvas, "Title", {0, 100}, {200, 40});
    title->Add<Image>()->color = {1, 1, 1, 1};
    Bitmap dimmed = Shoot("TestShapes_dimmed");
    UiRect over = world()->ui().ScreenRect(*title->Get<RectTransform>());
    // Added sparks under the veil are added one by one at the veil's kept share, each sum rounded
    // to the picture's 8 bits: where several overlap, their roundings add up a little more.
    const float tolerance = (GetParam() ? 4.0f : 3.0f) / 255;
    int off = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x >= over.x - 1 && x <= over.xMax() + 1 && y >= over.y - 1 && y <= over.yMax() + 1) continue;
            Color was = bare.At(x, y), now = dimmed.At(x, y);
            Color want{was.r * (1 - veil.a) + veil.r * veil.a, was.g * (1 - veil.a) + veil.g * veil.a, was.b * (1 - veil.a) + veil.b * veil.a};
            if (!Near(now, want, tolerance)) ++off;
        }
    EXPECT_EQ(off, 0) << "pixels not mixed as the blending would";
    EXPECT_TRUE(Near(At(dimmed, over.center()), Color::White())) << "the title over the dimming is not dimmed";
}
INSTANTIATE_TEST_SUITE_P(Sparks, Dimming, ::testing::Values(false, true), [](const auto& p) { return p.param ? "Added" : "Blended"; });

// The executable's screenshot flag, end to end: the PNG's header says the asked size.
TEST(ScreenshotFlag, WritesAPngOfTheAskedSize) {
    test::TempFolder dir("pawtrail-shot");
    std::string png = (dir / "shot.png").string();
    auto shot = test::RunGame("--screenshot " + png + " --scene TestShapes --seconds 0.05 --size 320x200 --data-dir " + dir.path().string());
    ASSERT_EQ(shot.code, 0) << shot.out;
    std::ifstream in(png, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    ASSERT_TRUE(in) << "no PNG written";
    EXPECT_EQ(h[1], 'P');
    EXPECT_EQ((h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19], 320);
    EXPECT_EQ((h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23], 200);

    EXPECT_EQ(test::RunGame("--screenshot " + png + " --scene TestShapes --size 320by200").code, 2) << "a bad size is refused";
}

// A skinned model's parts are drawn whole, one draw per model (its joints shared); a coat's
// region is drawn apart in the coat's material, and a model painted in more ways than it keeps
// drawn whole is drawn part by part.
TEST_F(Screenshot, SkinnedModelsAreOneDrawEachBesideTheirCoat) {
    world().Load("TestModels");
    const char* names[] = {"Cat", "Rat", "Dog", "Man", "Hen"};
    for (const char* n : names) world()->Find(n)->Hide();
    Shoot("TestModels_none");
    const int bare = renderer().stats().drawCalls;
    for (const char* n : names) world()->Find(n)->Show();
    Shoot("TestModels_whole");
    EXPECT_EQ(renderer().stats().drawCalls, bare + 5) << "a draw for each model";
    EXPECT_EQ(renderer().stats().meshesDrawn, 6);

    auto* cat = world()->Find("Cat")->Get<ModelRenderer>();
    cat->coatRegion = cat->asset()->data.parts[0].material;
    cat->SetCoat("Tabby");
    Shoot("TestModels_coat");
    EXPECT_EQ(renderer().stats().drawCalls, bare + 6) << "the cat's coat is a draw of its own";

    auto* dog = world()->Find("Dog")->Get<ModelRenderer>();
    const std::string region = dog->asset()->data.parts[0].material;
    const size_t parts = dog->asset()->data.parts.size();
    ASSERT_GT(parts, 1u);
    for (int look = 1; look <= 8; ++look) {
        dog->SetRegionColor(region, {0.1f * static_cast<float>(look), 0.2f, 0.9f, 1});
        Shoot("");
    }
    EXPECT_EQ(renderer().stats().drawCalls, bare + 5 + static_cast<int>(parts)) << "the ninth painting is drawn part by part";
    EXPECT_TRUE(Errors(world().log()).empty()) << Errors(world().log());
}

// What a scene can show is made ready while it loads (Prepare): hidden shapes, a hidden model, a
// hidden sprite and text are sent to the GPU and laid out then, so the frame that shows them
// uploads nothing and lays out nothing; what is left out is made when it is first seen. The
// draws that have the driver make its code touch no pixel.
TEST_F(Screenshot, APreparedSceneShowsItsHiddenPartsWithoutUploading) {
    world().Load("TestShapes");
    Object* later = world()->CreateObject("Later");
    Object* ball = world()->CreateObject("Ball", later);
    ball->transform.SetPosition({0.6f, 0.5f, -4});
    auto* ballLook = ball->Add<MeshRenderer>();
    ballLook->mesh = "sphere";
    ballLook->SetMaterial("Brick");
    ASSERT_TRUE(world()->Spawn("Crate", {-0.8f, 0, -5}, Quat{}, later));
    Object* canvas = test::MakeCanvas(world().scene());
    Object* badge = test::MakeRect(world().scene(), canvas, "Badge", {0, 100}, {160, 60});
    badge->Add<Image>()->sprite = "icon-coins";
    Text* label = test::MakeRect(world().scene(), badge, "Label", {0, 0}, {160, 60})->Add<Text>();
    label->text = "Coins at last";
    Object* leftOut = world()->CreateObject("LeftOut");
    Object* cone = world()->CreateObject("Cone", leftOut);
    cone->transform.SetPosition({-0.6f, 0.5f, -4});
    auto* coneLook = cone->Add<MeshRenderer>();
    coneLook->mesh = "cone";
    coneLook->SetMaterial("Planks");
    for (Object* o : {later, badge, leftOut}) o->Hide();
    world().scene().SetTimeScale(0);
    const Bitmap before = Shoot("TestShapes_unprepared");

    const Object* leave[] = {leftOut};
    renderer().Prepare(leave);
    EXPECT_EQ(label->layouts(), 1) << "the hidden text is laid out";
    EXPECT_EQ(Changed(before, Shoot("TestShapes_prepared")), 0) << "preparing draws nothing that shows";
    const int meshes = renderer().stats().meshesDrawn;

    later->Show();
    badge->Show();
    world().Frames(1);
    EXPECT_EQ(renderer().stats().uploads, 0) << "all of it was sent to the GPU before";
    EXPECT_EQ(renderer().stats().meshesDrawn, meshes + 2) << "the ball and the crate are drawn";
    EXPECT_EQ(label->layouts(), 1) << "and the text keeps its layout";
    leftOut->Show();
    world().Frames(1);
    EXPECT_GT(renderer().stats().uploads, 0) << "the part left out is made when it is first seen";
    EXPECT_TRUE(Errors(world().log()).empty()) << Errors(world().log());
}

} // namespace
} // namespace pt
