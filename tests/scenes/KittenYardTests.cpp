// The kitten's test yard played headless: the kitten is dressed from the store and shown, the
// template has the structure the level code relies on, and scripted input walks it about the yard
// (along the floor, into a wall, up the steps and the ramp, at a sprint) to where it should end up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/player/PlayerActive.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/player/RPGCamera.hpp"
#include "support/TempFolder.hpp"
#include "game/player/PlayerLookups.hpp"
#include "tests/scenes/PlantedPaws.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class KittenYard : public ::testing::Test {
protected:
    void Start() {
        w.Load("KittenYard");
        w.Frames(2, kDt);
        kitten = w->Find("Kitten");
        ASSERT_NE(kitten, nullptr);
        camera = w->Find("MainCamera")->Get<RPGCamera>();
    }
    Input& keys() { return w->input(); }
    Vec3 at() const { return kitten->transform.position(); }
    // Puts the kitten down somewhere (as a level's spawn point does) with the camera behind it.
    void PlaceAt(Vec3 p) {
        kitten->transform.SetPosition(p);
        w.Frames(3, kDt);
    }
    void Hold(const char* axis, float v, double seconds) {
        keys().SetAxis(axis, v);
        w.Seconds(seconds, kDt);
    }

    World w;
    Object* kitten = nullptr;
    RPGCamera* camera = nullptr;
};

TEST_F(KittenYard, FreshStoreDressesAndShowsTheKitten) {
    Start();
    EXPECT_TRUE(kitten->activeInHierarchy());
    Object* model = kitten->Find("Model");
    EXPECT_EQ(kitten->Get<PlayerInputControllerC>()->mainModel.Get(), model);
    EXPECT_EQ(kitten->Get<PlayerAnimationC>()->mainModel.Get(), model);
    EXPECT_EQ(KittenCoatOf(*model), "kitten_ginger");
    EXPECT_FALSE(w->Find("Kitten/Model/Head/Hats/PartyHat")->activeSelf());
    EXPECT_FALSE(w->Find("Kitten/Model/LegFL/Sock1")->activeSelf());
    EXPECT_NEAR(camera->y, 12, 1e-3f) << "the camera's pitch from its placement";
    EXPECT_NEAR(camera->x, 0, 1e-3f);
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries().front().text;
}

TEST_F(KittenYard, StoredLooksDressTheKitten) {
    ProgressStore store(w->store());
    store.WriteInt(StoreKeys::SelectedObject(0), 8);
    store.WriteInt(StoreKeys::SelectedObject(1), 6);
    store.WriteInt(StoreKeys::SelectedObject(2), 4);
    Start();
    EXPECT_EQ(KittenCoatOf(*w->Find("Kitten/Model")), "kitten_galaxy");
    EXPECT_TRUE(w->Find("Kitten/Model/Head/Hats/Bow")->activeSelf());
    for (const char* leg : {"LegFL", "LegFR", "LegBL", "LegBR"})
        EXPECT_TRUE(w->Find(std::string("Kitten/Model/") + leg + "/Sock4")->activeSelf()) << leg;
}

TEST_F(KittenYard, TemplateHasThePartsTheLevelReliesOn) {
    Start();
    Object* success = kitten->child(0);
    ASSERT_NE(success->Get<Camera>(), nullptr) << "child 0: the success camera";
    EXPECT_FALSE(success->activeSelf());
    Object* canvas = kitten->child(1);
    ASSERT_NE(canvas->Get<Canvas>(), nullptr) << "child 1: the overhead canvas";
    EXPECT_FALSE(canvas->activeSelf());
    ASSERT_NE(canvas->child(0)->child(0)->Get<Image>(), nullptr) << "its fill image";
    EXPECT_EQ(kitten->tag, "Player");
    for (auto* c : {static_cast<Component*>(kitten->Get<CharacterMover>()), static_cast<Component*>(kitten->Get<PlayerMove>())})
        EXPECT_NE(c, nullptr);

    // Every clip the components name exists, and the animator's states are its clips.
    auto* anim = kitten->Get<PlayerAnimationC>();
    auto& library = w->GetService<ClipLibrary>();
    for (const ClipRef* c : {&anim->idle, &anim->walk, &anim->run, &anim->jump, &anim->die, &anim->attack, &anim->specialAttack})
        EXPECT_NE(library.FindClip(c->name), nullptr) << c->name;
    EXPECT_NE(library.FindClip("kitten_eat"), nullptr);
    const AnimatorController* setup = library.FindController("KittenPlayer");
    ASSERT_NE(setup, nullptr);
    std::set<std::string> states;
    for (const AnimatorState& s : setup->states) {
        EXPECT_NE(s.clip, nullptr) << s.name;
        states.insert(s.name);
    }
    for (const ClipRef* c : {&anim->idle, &anim->walk, &anim->run, &anim->jump, &anim->die, &anim->attack, &anim->specialAttack})
        EXPECT_TRUE(states.count(c->name)) << c->name;
    std::set<std::string> params;
    for (auto& p : setup->parameters) params.insert(p.name);
    EXPECT_EQ(params, (std::set<std::string>{"walk", "run", "walkRate", "runRate"}));
}

TEST_F(KittenYard, ShopListsHaveEveryLookInOrder) {
    Start();
    auto* active = w->Find("Controller")->Get<PlayerActive>();
    ASSERT_GE(active->PlayerMaterial.size(), 8u);
    EXPECT_EQ(active->PlayerMaterial[0].name, "kitten_ginger");
    ASSERT_EQ(active->playersock.size(), 5u);
    EXPECT_TRUE(active->playersock[0].PlayerSockItems.empty()) << "set 0: bare paws";
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(active->playersock[i].PlayerSockItems.size(), 4u) << i;
}

TEST_F(KittenYard, WalkingForwardCrossesTheYardAndStopsAtTheWall) {
    Start();
    Vec3 start = at();
    Hold("Vertical", 1, 1.0);
    EXPECT_NEAR(at().z - start.z, 6, 0.15f) << "6 m/s";
    Hold("Vertical", 1, 4.0);
    // The north wall's face is at z = 13.75; the capsule's radius is 0.3.
    EXPECT_NEAR(at().z, 13.75f - 0.3f, 0.1f);
    EXPECT_NEAR(at().x, start.x, 0.01f);
    EXPECT_NEAR(at().y, 0, 0.05f);
}

TEST_F(KittenYard, StrafingAlongTheWallSlides) {
    Start();
    PlaceAt({0, 0, 12.5f});
    keys().SetAxis("Horizontal", 1);
    Hold("Vertical", 1, 1.0);
    EXPECT_NEAR(at().x, 6, 0.3f) << "sideways at full speed while pressed to the wall";
    EXPECT_LT(at().z, 13.5f);
}

TEST_F(KittenYard, ClimbsTheStepsToTheLanding) {
    Start();
    PlaceAt({6, 0, -1});
    Hold("Vertical", 1, 1.6);
    EXPECT_NEAR(at().y, 1.0f, 0.06f) << "on the 1 m landing at z " << at().z;
    EXPECT_GT(at().z, 6.5f);
}

TEST_F(KittenYard, WalksUpTheRampToThePlatform) {
    Start();
    PlaceAt({-6, 0, -1});
    Hold("Vertical", 1, 1.8);
    EXPECT_NEAR(at().y, 1.55f, 0.08f) << "on the platform at z " << at().z;
    EXPECT_GT(at().z, 6.9f);
}

TEST_F(KittenYard, SprintCoversTwelveMetresASecond) {
    Start();
    keys().SetAxis("Vertical", 1);
    w.Frames(2, kDt);
    keys().SetButton("Sprint", true);
    w.Frames(2, kDt);
    float z = at().z;
    w.Seconds(1.0, kDt);
    EXPECT_NEAR(at().z - z, 12, 0.25f);
    EXPECT_TRUE(kitten->Get<PlayerInputControllerC>()->sprint);
}

TEST_F(KittenYard, TurningTheCameraSteersTheKittenAndAWallPullsTheCameraIn) {
    Start();
    PlaceAt({0, 0, 10});
    // Half a turn of the view (36 units of "Mouse X" at 5 degrees each): the camera now looks south
    // from the north, where the wall is between it and the kitten.
    keys().SetAxis("Mouse X", 36);
    w.Frames(1, kDt);
    keys().SetAxis("Mouse X", 0);
    w.Frames(1, kDt);
    Vec3 cam = camera->transform().position();
    // In front of the wall by about the camera's own size (a sphere of 0.25 m).
    EXPECT_LT(cam.z, 13.75f - 0.2f) << "pulled in before the wall";
    EXPECT_GT(cam.z, 13.75f - 0.35f) << "right before it";

    // Forward is now south: the kitten turns to the camera's yaw and walks away from the wall.
    Hold("Vertical", 1, 1.0);
    EXPECT_NEAR(at().z, 10 - 6, 0.2f);
    EXPECT_NEAR(std::abs(kitten->transform.eulerAngles().y), 180, 0.01f);
}

TEST_F(KittenYard, EatingHidesTheStickForThreeSeconds) {
    Start();
    Object* stick = w->Find("ControlsCanvas/Joystick");
    keys().SetButton("Eating", true);
    w.Frames(1, kDt);
    keys().SetButton("Eating", false);
    EXPECT_FALSE(stick->activeSelf());
    EXPECT_TRUE(w->Find("Kitten/Model")->Get<ClipPlayer>()->IsPlaying("kitten_jump"));
    w.Seconds(3.05, kDt);
    EXPECT_TRUE(stick->activeSelf());
}

// The on-screen kit, pressed where its pieces are drawn on a 1280 × 720 screen: the look pad turns
// the view, the stick walks the kitten that way, and the round buttons run and jump.
TEST_F(KittenYard, TouchControlsSteerTheKitten) {
    Start();
    Input& in = keys();
    const Vec2 stick{170, 720 - 170}, pad{900, 360}, run{1280 - 120, 720 - 280}, jump{1280 - 120, 720 - 130};

    in.PointerDown(1, pad);
    w.Frames(1, kDt);
    in.PointerMove(1, pad + Vec2{18, 0});  // 18 px × 0.1 = 1.8 units of "Mouse X": 9 degrees
    w.Frames(1, kDt);
    in.PointerUp(1, pad + Vec2{18, 0});
    w.Frames(1, kDt);
    EXPECT_NEAR(camera->x, 9, 0.01f);

    in.PointerDown(2, stick);
    in.PointerMove(2, stick + Vec2{0, -96});  // full deflection upward: "Vertical" 1
    w.Frames(2, kDt);
    EXPECT_NEAR(in.GetAxis("Vertical"), 1, 1e-3f);
    Vec3 from = at();
    w.Seconds(1.0, kDt);
    Vec3 d = at() - from;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 6, 0.15f);
    EXPECT_NEAR(std::atan2(d.x, d.z) * kRadToDeg, 9, 0.5f) << "along the view";

    in.PointerDown(3, run);
    w.Frames(3, kDt);
    EXPECT_FLOAT_EQ(kitten->Get<PlayerMove>()->speed, 12);
    in.PointerDown(4, jump);
    w.Frames(2, kDt);
    EXPECT_GT(at().y, 0.1f) << "off the ground";
    in.PointerUp(4, jump);
    in.PointerUp(3, run);
    w.Frames(1, kDt);
    EXPECT_FALSE(kitten->Get<PlayerInputControllerC>()->sprint) << "letting go of Run ends the sprint";
    in.PointerUp(2, stick);
    w.Seconds(1.0, kDt);
    EXPECT_TRUE(kitten->Get<CharacterMover>()->isGrounded());
    Vec3 rest = at();
    w.Frames(10, kDt);
    EXPECT_NEAR(Distance(at(), rest), 0, 1e-3f) << "the stick let go, the kitten stands";
}

// A recorded walk (the format of --record and --replay): half-left to the foot of the ramp, turn
// to face up it, a jump on the way, and the kitten stands at the top.
const char* kRampWalk = R"(pawtrail-input 1
screen 1280 720
frame 5 axis Mouse X -7.374
frame 6 axis Mouse X 0
frame 7 axis Vertical 1
frame 107 axis Vertical 0
frame 108 axis Mouse X 7.374
frame 109 axis Mouse X 0
frame 110 axis Vertical 1
frame 125 button Jump down
frame 126 button Jump up
frame 140 axis Vertical 0
end 200
)";

TEST_F(KittenYard, ReplayedWalkEndsAtTheTopOfTheRamp) {
    TempFolder folder{"pawtrail-replay"};
    std::string path = (folder.path() / "ramp.replay").string();
    std::ofstream(path) << kRampWalk;
    w.Load("KittenYard");
    std::string error;
    ASSERT_TRUE(w->input().StartReplay(path, error)) << error;
    kitten = w->Find("Kitten");
    w.Frames(200, kDt);
    EXPECT_TRUE(w->input().replayFinished());
    // Up on the top of the ramp or the platform beyond it (3 m wide, x −7.5 … −4.5).
    EXPECT_NEAR(at().y, 1.55f, 0.08f);
    EXPECT_GT(at().x, -7.5f);
    EXPECT_LT(at().x, -4.5f);
    EXPECT_GT(at().z, 6.5f);
    EXPECT_LT(at().z, 9.8f);
}

TEST_F(KittenYard, AnimatorModeKittenWalksAndRunsThroughItsStates) {
    Start();
    Object* other = w->Spawn("KittenAnimated", {3, 0, -8}, Quat::Identity());
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->Get<PlayerMove>()->b_Animator);
    EXPECT_TRUE(other->Get<PlayerAnimationC>()->b_Animator);
    auto* animator = other->Find("Model")->Get<Animator>();
    ASSERT_TRUE(animator->enabled());
    w.Frames(3, kDt);
    EXPECT_EQ(animator->currentState(), "kitten_idle");
    Hold("Vertical", 0.5f, 0.5);
    EXPECT_EQ(animator->currentState(), "kitten_walk");
    keys().SetAxis("Vertical", 1);
    w.Frames(2, kDt);
    keys().SetButton("Sprint", true);
    w.Seconds(0.5, kDt);
    EXPECT_EQ(animator->currentState(), "kitten_run");
    keys().SetAxis("Vertical", 0);
    w.Seconds(0.5, kDt);
    EXPECT_EQ(animator->currentState(), "kitten_idle");
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries().front().text;
}

// A paw at the bottom of its swing carries the kitten's weight: there it must stay nearly where it
// is on the ground while the body goes by, at the gaits' own speeds and between them (a stick
// half-way, a sprint with the stick eased, a change of pace just made), in either animation mode.
// Sampled finely over more than a whole stride; a paw counts as planted within 1.5 cm of its
// lowest point.
struct Gait {
    const char* name;
    bool animator;  // the KittenAnimated template, else the legacy kitten
    bool sprint;
    float fromV;    // the stick for the first 0.4 s (the sprint starts with it at 1) ...
    float V;        // ... and from then on
    float speed;    // m/s the kitten covers
};

class KittenPaws : public KittenYard, public ::testing::WithParamInterface<Gait> {};

TEST_P(KittenPaws, PlantedPawsHardlySlide) {
    const Gait& gait = GetParam();
    Start();
    Object* walker = kitten;
    if (gait.animator) {
        walker = w->Spawn("KittenAnimated", {1.5f, 0, -6}, Quat::Identity());
        ASSERT_NE(walker, nullptr);
    }
    keys().SetAxis("Vertical", gait.fromV);
    w.Frames(2, kDt);
    if (gait.sprint) keys().SetButton("Sprint", true);
    w.Seconds(0.4, kDt);  // up to speed, the cross-fade from standing over
    keys().SetAxis("Vertical", gait.V);
    w.Seconds(0.25, kDt);  // past the cross-fade of a change of gait
    const char* paws[] = {"Bone.001/Bone.017/Bone.018/Bone.019", "Bone.001/Bone.014/Bone.015/Bone.016",
                          "Bone.008/Bone.009/Bone.010", "Bone.011/Bone.012/Bone.013"};
    std::vector<Object*> joints;
    for (const char* paw : paws) {
        joints.push_back(walker->Find(std::string("Model/RootNode/CatArmature/Bone/") + paw));
        ASSERT_NE(joints.back(), nullptr) << paw;
    }
    // All four paws at once over more than a whole stride (a trot's is 2.4 m, a bound's 3.84 m),
    // and at least half a second; short of the yard's far wall at a sprint.
    constexpr float kStep = 1.0f / 240.0f;
    const float stride = gait.sprint && gait.V > 0.9f ? 3.84f : 2.4f;
    const int samples = static_cast<int>(std::max(0.5f, 1.1f * stride / gait.speed) / kStep);
    const Vec3 from = walker->transform.position();
    PlantedSlide slide = MeasurePlantedSlide(joints, samples, kStep, [&](float s) { w.Frames(1, s); });
    const Vec3 travelled = walker->transform.position() - from;
    EXPECT_NEAR(travelled.z / (samples * kStep), gait.speed, 0.1f * gait.speed) << "not the pace this case is about";
    // Each paw's worst moment, and the four paws' planted moments on average: a clip played at
    // the wrong rate drags every planted paw along, at the difference of the two speeds.
    for (size_t j = 0; j < joints.size(); ++j) {
        EXPECT_GT(slide.lift[j], 0.03f) << paws[j] << " never lifts";
        EXPECT_GT(slide.planted[j], 0) << paws[j];
        EXPECT_LT(slide.worst[j], 0.3f * gait.speed) << gait.name << ": " << paws[j] << " slides at " << slide.worst[j] << " m/s";
    }
    EXPECT_LT(slide.mean, 0.15f * gait.speed) << gait.name << ": planted paws slide at " << slide.mean << " m/s on average";
}

INSTANTIATE_TEST_SUITE_P(KittenYard, KittenPaws,
                         ::testing::Values(Gait{"walk3", false, false, 0.5f, 0.5f, 3}, Gait{"walk4_5", false, false, 0.75f, 0.75f, 4.5f},
                                           Gait{"walk6", false, false, 1, 1, 6}, Gait{"trot9", false, true, 1, 0.75f, 9},
                                           Gait{"run12", false, true, 1, 1, 12}, Gait{"slowedToTrot3_6", false, true, 1, 0.3f, 3.6f},
                                           Gait{"quickenedToWalk6", false, false, 0.3f, 1, 6},
                                           Gait{"animatorWalk4_5", true, false, 0.75f, 0.75f, 4.5f},
                                           Gait{"animatorTrot9", true, true, 1, 0.75f, 9}, Gait{"animatorRun12", true, true, 1, 1, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pt::test
