// The creatures' test yard played headless: its templates load whole, the kitten bites a rat to
// death and pounces on the chicken, the rat on the pen drops off it, the man keeps at the kitten's
// side, and among the creatures' bites the kitten dies into the failure dialog.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Image.hpp"
#include "game/creatures/ChaseRoutine.hpp"
#include "game/creatures/EnemyMove.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "tests/scenes/PlantedPaws.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class CreatureYard : public ::testing::Test {
protected:
    void SetUp() override {
        w.Load("CreatureYard");
        w.Frames(1, kDt);
        kitten = w->Find("Kitten");
        ASSERT_NE(kitten, nullptr);
        gm = w->Find("Controller")->Get<GameManager>();
    }
    // Leaves only the named creature, standing still `ahead` units in front of the kitten.
    Object* Alone(const std::string& name, float ahead) {
        for (const char* c : {"Rat", "PenRat", "Chicken", "Dog"})
            if (name != c) w->Remove(w->Find(c));
        Object* c = w->Find(name);
        c->Get<ChaseRoutine>()->SetEnabled(false);
        c->transform.SetPosition(kitten->transform.position() + kitten->transform.forward() * ahead);
        w.Frames(1, kDt);
        return c;
    }
    void Press(const char* button) {
        w->input().SetButton(button, true);
        w.Frames(1, kDt);
        w->input().SetButton(button, false);
    }
    bool Shown(const char* path) { return w->Find(path)->activeInHierarchy(); }

    World w;
    Object* kitten = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(CreatureYard, EveryCreatureCarriesTheClipSetsPartsAndPlaysWithoutAComplaint) {
    for (const char* model : {"Rat/Model", "PenRat/Model", "Chicken/Model", "Dog/Model", "Man"}) {
        // A glTF creature's parts are its model's joints; a built one names its own.
        if (auto* mr = w->Find(model)->Get<ModelRenderer>()) {
            EXPECT_NE(mr->asset(), nullptr) << model;
            continue;
        }
        for (const char* part : {"Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"})
            EXPECT_NE(w->Find(model)->Find(part), nullptr) << model << " has no " << part;
    }
    for (const char* creature : {"Rat", "PenRat", "Chicken", "Dog"}) {
        Object* c = w->Find(creature);
        EXPECT_EQ(c->tag, "Enemy");
        ASSERT_NE(c->Get<HealthBehaviour>(), nullptr);
        EXPECT_TRUE(c->Get<HealthBehaviour>()->HealthBar) << creature;
        EXPECT_TRUE(c->Get<HealthBehaviour>()->GM) << creature;
        EXPECT_TRUE(c->Get<ChaseRoutine>()->Player) << creature;
    }
    w.Seconds(3, kDt);
    w.ExpectNoErrors();
}

TEST_F(CreatureYard, ThreeBitesKillTheRatIntoItsCarcass) {
    Object* rat = Alone("Rat", 0.7f);
    Vec3 at = rat->transform.position();
    for (int i = 0; i < 3; ++i) {
        Press("Fire1");
        w.Seconds(0.9, kDt);
    }
    EXPECT_EQ(w->Find("Rat"), nullptr);
    ASSERT_TRUE(gm->EnemyDeathBody);
    EXPECT_EQ(gm->EnemyDeathBody->name, "CarcassRat");
    EXPECT_LT(Distance(gm->EnemyDeathBody->transform.position(), at), 0.05f);
    EXPECT_TRUE(w.log().Has("Task Remanings")) << "counted on the quest tracker";
    EXPECT_EQ(w->audio().PlaysOf("hurt").size(), 3u);
}

TEST_F(CreatureYard, ThePounceFliesForwardIntoTheChicken) {
    Object* chicken = Alone("Chicken", 4);
    auto* health = chicken->Get<HealthBehaviour>();
    Press("Fire2");
    EXPECT_FALSE(Shown("ControlsCanvas/Special"));
    EXPECT_TRUE(Shown("ControlsCanvas/SpecialRecharge"));
    w.Seconds(1.25, kDt);
    ASSERT_NE(w->Find("Pounce"), nullptr);
    EXPECT_EQ(health->health, 80) << "it is still on its way";
    w.Seconds(0.6, kDt);
    EXPECT_EQ(health->health, 30);
    EXPECT_EQ(w->Find("SpecialAttack/Bolt"), nullptr) << "gone at its first enemy";
    w.Seconds(0.6, kDt);
    EXPECT_EQ(w->Find("Pounce"), nullptr);
    w.Seconds(7.05 - 2.45, kDt);  // 7 s after the press
    EXPECT_TRUE(Shown("ControlsCanvas/Special"));
    EXPECT_FALSE(Shown("ControlsCanvas/SpecialRecharge"));
}

// A paced gait: the creature goes at its speed with its run played at that speed over its clip
// set's stride speed, so its planted feet keep with the ground. Paced wrongly they slide at 1.8 m/s
// on average: the dog at the stride speed of its smaller self, the hen on the walk of its file. The
// rat plays its scurry on its clip player (legacy mode), paced the same way; on its file's own run,
// doubled, its paws slid at 4.4 m/s.
struct PacedGait {
    const char* creature;
    const char* state;     // the animator state it moves in (the clip it plays, without an animator)
    float speed;           // m/s, its MoveSpeed
    const char* legs;      // below the creature, the joint all its feet hang from
    std::vector<const char*> feet;
};

class CreatureGait : public CreatureYard, public ::testing::WithParamInterface<PacedGait> {};

TEST_P(CreatureGait, ItsPlantedFeetKeepWithTheGround) {
    const PacedGait& g = GetParam();
    for (const char* c : {"Rat", "PenRat", "Chicken", "Dog", "Man"})
        if (std::string(c) != g.creature) w->Remove(w->Find(c));
    Object* c = w->Find(g.creature);
    // 4 m ahead of the kitten, within the detection distance: the dog runs at it, the hen away.
    c->transform.SetPosition(kitten->transform.position() + kitten->transform.forward() * 4);
    w.Seconds(0.5, kDt);
    Object* model = c->Find("Model");
    if (const Animator* animator = model->Get<Animator>()) ASSERT_EQ(animator->currentState(), g.state);
    else ASSERT_TRUE(model->Get<ClipPlayer>()->IsPlaying(g.state)) << g.state;
    std::vector<Object*> feet;
    for (const char* f : g.feet) {
        feet.push_back(c->Find(std::string(g.legs) + f));
        ASSERT_NE(feet.back(), nullptr) << f;
    }
    const Vec3 from = c->transform.position();
    // Half a second: a whole stride of either at its paced rate, and short of the kitten.
    const PlantedSlide slide = MeasurePlantedSlide(feet, 120, 1.0f / 240, [&](float s) { w.Frames(1, s); });
    const Vec3 d = c->transform.position() - from;
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), g.speed / 2, 0.05f) << "it was held up";
    for (size_t j = 0; j < feet.size(); ++j) EXPECT_GT(slide.planted[j], 0) << j;
    EXPECT_LT(slide.mean, 0.35f * g.speed) << "planted feet slide at " << slide.mean << " m/s on average";
}

INSTANTIATE_TEST_SUITE_P(
    PacedByGroundSpeed, CreatureGait,
    ::testing::Values(
        PacedGait{"Dog", "DogRun", 3, "Model/RootNode/AnimalArmature/Body/Back/",
                  {"Torso/Torso2/FrontShoulder.L/FrontUpperLeg.L/FrontLowerLeg.L/FrontLowerLeg.L_end",
                   "Torso/Torso2/FrontShoulder.R/FrontUpperLeg.R/FrontLowerLeg.R/FrontLowerLeg.R_end",
                   "BackShoulder.L/BackLeg.L/BackUpperLeg.L/BackLowerLeg.L/BackLowerLeg.L_end",
                   "BackShoulder.R/BackLeg.R/BackUpperLeg.R/BackLowerLeg.R/BackLowerLeg.R_end"}},
        PacedGait{"Chicken", "HenRun", 2, "Model/RootNode/Armature/Bone/",
                  {"Bone.003/Bone.004/Bone.005/Bone.005_end", "Bone.006/Bone.007/Bone.008/Bone.008_end"}},
        PacedGait{"Rat", "RatScurry", 2, "Model/RootNode/RatArmature/root/",
                  {"FrontFoot.L/FrontFoot.L_end", "FrontFoot.R/FrontFoot.R_end", "BackFoot.L/BackFoot.L_end", "BackFoot.R/BackFoot.R_end"}}),
    [](const ::testing::TestParamInfo<PacedGait>& info) { return std::string(info.param.creature); });

// The hen flees the kitten head first: its body faces where it goes, away from the kitten.
TEST_F(CreatureYard, TheHenRunsAwayHeadFirst) {
    for (const char* c : {"Rat", "PenRat", "Dog", "Man"}) w->Remove(w->Find(c));
    Object* hen = w->Find("Chicken");
    hen->transform.SetPosition(kitten->transform.position() + kitten->transform.forward() * 3);
    w.Seconds(0.5, kDt);
    const Vec3 from = hen->transform.position();
    w.Seconds(0.5, kDt);
    Vec3 went = hen->transform.position() - from;
    went.y = 0;
    ASSERT_GT(went.Length(), 0.5f) << "it runs";
    Vec3 facing = hen->Find("Model")->transform.forward();
    facing.y = 0;
    EXPECT_GT(Dot(went.Normalized(), facing.Normalized()), 0.9f) << "its head leads the way";
}

TEST_F(CreatureYard, TheRatOnThePenWalksOffItsEdgeAndDrops) {
    Object* rat = w->Find("PenRat");
    EXPECT_GT(rat->transform.position().y, 1.1f);
    w.Seconds(3, kDt);
    EXPECT_LT(rat->transform.position().y, 0.1f);
    EXPECT_LT(rat->Get<EnemyMove>()->moveDirection.y, -50) << "the fall speed is never reset";
}

TEST_F(CreatureYard, TheManKeepsAtTheKittensSide) {
    w.Seconds(2, kDt);
    float d = Distance(w->Find("Man")->transform.position(), kitten->transform.position());
    EXPECT_GT(d, 1.85f);
    EXPECT_LT(d, 2.0f);
}

TEST_F(CreatureYard, AmongTheBitesTheKittenDiesIntoTheFailureDialog) {
    kitten->Get<PlayerHealthBehaviour>()->health = 12;
    ObjectHandle alive = kitten;
    while (alive && w->time().time < 30) w.Frames(1, kDt);
    ASSERT_FALSE(alive) << "the rat and the dog bite it to death";
    auto fails = w->audio().PlaysOf("fail");
    ASSERT_EQ(fails.size(), 1u);
    Object* body = w->Find("KittenDeadBody");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(Shown("MainCamera"));
    EXPECT_EQ(w->renderer().ActiveCamera(), body->Find("DeathCamera")->Get<Camera>());
    EXPECT_FALSE(Shown("GameCanvas/FailedBox"));
    while (w->time().time < fails[0].time + 3.05) w.Frames(1, kDt);
    EXPECT_TRUE(Shown("GameCanvas/FailedBox"));
    EXPECT_FALSE(Shown("GameCanvas/Hurt"));
    EXPECT_FALSE(Shown("ControlsCanvas/Joystick"));
}

}  // namespace
}  // namespace pt::test
