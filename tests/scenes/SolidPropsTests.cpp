// What looks solid is solid: the kitten walks at level 7's bird bath from each side, at the
// walls of level 9's den from outside, and at the furniture and vehicles drawn over a box collider
// (a clothed table, a car, a van, level 11's stash cart, a bed), and stops against them; in no frame does its body
// overlap what is drawn. And over every level's play area, each model standing there (a bush, a
// stall, a fence section, a cart) has something solid over its foot, so the kitten never walks
// into a prop that looks solid; only the flowers in their beds are left soft.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/player/RPGCamera.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

constexpr float kKittenRadius = 0.3f;
constexpr float kTolerance = 0.06f;  // the mover's skin and a little give at the corners

struct PropCase {
    const char* what;
    int level;
    const char* piece;  // below the level root: the drawn part the kitten must stay out of
    bool disc;          // a round piece (its radius half its x scale), else a box
    Vec3 from;          // the side the kitten comes from, in the piece's parent's frame
    friend void PrintTo(const PropCase& c, std::ostream* os) { *os << c.what; }
};

class SolidProp : public PlayLevelTest, public ::testing::WithParamInterface<PropCase> {
protected:
    // How far the kitten's body reaches into the drawn piece (negative: clear of it).
    float Overlap(const Object& piece, bool disc) {
        const Vec3 scale = piece.transform.lossyScale();
        if (disc) {
            Vec3 d = at() - piece.transform.position();
            return kKittenRadius + scale.x / 2 - std::sqrt(d.x * d.x + d.z * d.z);
        }
        const Vec3 local = piece.transform.InverseTransformPoint(at() + Vec3{0, 0.36f, 0});
        const float ox = kKittenRadius + scale.x / 2 - std::abs(local.x) * scale.x;
        const float oz = kKittenRadius + scale.z / 2 - std::abs(local.z) * scale.z;
        return std::min(ox, oz);
    }
};

TEST_P(SolidProp, KittenStopsAgainstIt) {
    const PropCase& c = GetParam();
    Begin(c.level);
    Object& piece = find(LevelRoot() + c.piece);
    const Object* parent = piece.parent();
    const Vec3 side = parent->transform.TransformDirection(c.from).Normalized();
    const Vec3 target = piece.transform.position();
    kitten().transform.SetPosition(Vec3{target.x, 0.05f, target.z} + side * 2.2f);
    kitten().Get<PlayerMove>()->moveDirection = {};
    gm->MainCamera->object().Get<RPGCamera>()->x = Degrees(std::atan2(-side.x, -side.z));
    w.Frames(5);
    ASSERT_TRUE(WaitForControls());
    Input& in = w->input();
    in.SetAxis("Vertical", 1);
    float deepest = -1e9f;
    for (int i = 0; i < 90; ++i) {
        w.Frames(1);
        deepest = std::max(deepest, Overlap(piece, c.disc));
    }
    in.SetAxis("Vertical", 0);
    EXPECT_LT(deepest, kTolerance) << c.what << ": the kitten went " << deepest << " m into it, to " << Str(at());
    EXPECT_GT(deepest, -0.3f) << c.what << ": the kitten got up to it";
    ExpectQuietLog();
}

INSTANTIATE_TEST_SUITE_P(
    LevelProps, SolidProp,
    ::testing::Values(PropCase{"level 7 bird bath from the south", 7, "BirdBath/Lip", true, {0, 0, -1}},
                      PropCase{"level 7 bird bath from the east", 7, "BirdBath/Lip", true, {1, 0, 0}},
                      PropCase{"level 7 bird bath from the north-west", 7, "BirdBath/Lip", true, {-1, 0, 1}},
                      PropCase{"level 9 den's back wall from behind", 9, "HomeDen/Back", false, {0, 0, 1}},
                      PropCase{"level 9 den's left wall from outside", 9, "HomeDen/Left", false, {-1, 0, 0}},
                      PropCase{"level 9 den's right wall from outside", 9, "HomeDen/Right", false, {1, 0, 0}},
                      PropCase{"level 3 clothed table from the door's side", 3, "Table", false, {0, 0, -1}},
                      PropCase{"level 4 car from its side", 4, "Car", false, {-1, 0, 0}},
                      PropCase{"level 11 van from its side", 11, "Van", false, {-1, 0, 0}},
                      PropCase{"level 11 stash cart from its side", 11, "Stash/CartBody", false, {0, 0, -1}},
                      PropCase{"level 11 stash cart from its back", 11, "Stash/CartBody", false, {-1, 0, 0}},
                      PropCase{"level 12 bed from its foot", 12, "Bed", false, {0, 0, -1}}));

class SolidModels : public PlayLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(SolidModels, EveryModelInThePlayAreaStandsInACollider) {
    Begin(GetParam());
    const std::string root = LevelRoot();
    const Vec3 centre = find(root + "Ground").transform.position();
    const float half = PlayAreaHalf();
    int checked = 0;
    for (const ModelRenderer* m : w->FindAll<ModelRenderer>()) {
        const Object& o = m->object();
        // The creatures and the kitten move and have bodies of their own; the flowers are soft.
        if (!o.activeInHierarchy() || o.Path().rfind(root, 0) != 0 || o.Get<ClipPlayer>() || o.Get<Animator>() || m->model.name == "Flowers")
            continue;
        const Vec3 p = o.transform.position();
        if (std::abs(p.x - centre.x) > half || std::abs(p.z - centre.z) > half) continue;
        ++checked;
        auto top = w->physics().Raycast(p + Vec3{0, 6, 0}, -Vec3::Up(), 12);
        ASSERT_TRUE(top) << o.Path() << " stands over nothing";
        EXPECT_GT(top->point.y, p.y + 0.05f) << o.Path() << " (" << m->model.name << ") has nothing solid over its foot";
    }
    EXPECT_GT(checked, 0);
    ExpectQuietLog();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SolidModels, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace pt::test
