// The carcass pickup on the real level scene: the controller's action button offered only while
// the kitten stands in the zone, the pickup itself (the carried carcass shown, the one on the
// ground hidden, the kitten eating, the zone gone), and no answer from a zone that is gone.
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/objectives/DeatBodyPick.hpp"
#include "tests/game/objectives/ObjectivesFixture.hpp"

namespace pt::test {
namespace {

class PickupTest : public ObjectivesTest {
protected:
    void SetUp() override {
        Begin(9);
        carried0 = MakeStage("CarriedCarcass");
        carried1 = MakeStage("CarcassOnBack");
        gm->DeathBodyObject = {carried0, carried1};
        carcass = w->CreateObject("Carcass");
        gm->EnemyDeathBody = carcass;
        Object* zone = w->CreateObject("PickupZone");
        zone->transform.SetPosition({40, 0, 40});
        auto* box = zone->Add<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        pick = zone->Add<DeatBodyPick>();
        handlersBefore = button().clickHandlerCount();
    }

    Button& button() { return *gm->ActionButton; }
    void Enter(Object& who) { pick->OnZoneEnter(ZoneEvent{ObjectHandle(who)}); }
    void Exit(Object& who) { pick->OnZoneExit(ZoneEvent{ObjectHandle(who)}); }
    bool picked() const { return carried0->activeSelf() && carried1->activeSelf() && !carcass->activeSelf(); }

    Object* carried0 = nullptr;
    Object* carried1 = nullptr;
    Object* carcass = nullptr;
    DeatBodyPick* pick = nullptr;
    size_t handlersBefore = 0;
};

TEST_F(PickupTest, LeavingDisarmsAndEnteringAgainOffersTheButtonAgain) {
    ASSERT_FALSE(shown(gm->ActionButton));
    Enter(kitten());
    EXPECT_TRUE(shown(gm->ActionButton));
    EXPECT_TRUE(pick->armed());
    EXPECT_TRUE(pick->Player == ObjectHandle(kitten())) << "the kitten is taken on entry";
    Exit(kitten());
    EXPECT_FALSE(shown(gm->ActionButton));
    EXPECT_FALSE(pick->armed());
    button().Click();
    EXPECT_FALSE(picked()) << "a disarmed zone does not answer";

    Enter(kitten());
    EXPECT_TRUE(shown(gm->ActionButton));
    ASSERT_TRUE(pick->armed());
    EXPECT_EQ(button().clickHandlerCount(), handlersBefore + 1) << "one registration, not one per entry";
}

TEST_F(PickupTest, ThePickupCarriesTheCarcassEatsAndTakesTheZoneAway) {
    Object* model = w->CreateObject("Model");
    auto* animator = model->Add<Animator>();
    Object& cat = testKitten(model);
    ObjectHandle zone = pick->object();
    Enter(cat);
    EXPECT_TRUE(pick->mainModel == ObjectHandle(model)) << "the model from the kitten's input controller";
    button().Click();
    EXPECT_TRUE(carried0->activeSelf());
    EXPECT_TRUE(carried1->activeSelf());
    EXPECT_FALSE(carcass->activeSelf()) << "the carcass on the ground is hidden";
    EXPECT_FALSE(shown(gm->ActionButton));
    EXPECT_EQ(animator->currentState(), gm->PlayerEatAnim.name);
    w.Frames(1);
    EXPECT_FALSE(zone) << "removed at once";
    EXPECT_EQ(button().clickHandlerCount(), handlersBefore);

    // The kitten was still inside the removed zone: the button must not run the pickup again.
    carried0->Hide();
    carried1->Hide();
    carcass->Show();
    button().Click();
    EXPECT_FALSE(carried0->activeSelf());
    EXPECT_TRUE(carcass->activeSelf());
}

TEST_F(PickupTest, TheCarcassTheZoneLiesAroundIsHiddenNotTheLatestOne) {
    Object* chicken = w->CreateObject("ChickenCarcass");
    pick->Carcass = chicken;
    // A rat killed since: the controller's latest carcass is the rat's.
    Object* rat = w->CreateObject("RatCarcass");
    gm->EnemyDeathBody = rat;
    Enter(kitten());
    button().Click();
    EXPECT_FALSE(chicken->activeSelf()) << "the zone's own carcass is picked up";
    EXPECT_TRUE(rat->activeSelf()) << "the rat stays where it fell";
    EXPECT_TRUE(carried0->activeSelf() && carried1->activeSelf());
}

// The kitten plays its gesture in its own animation mode, the animator or the clip player,
// whichever its animation component runs.
class PickupGesture : public PickupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickupGesture, ShowsInTheKittensOwnMode) {
    const bool animatorMode = GetParam();
    Object* model = w->CreateObject("Model");
    auto* animator = model->Add<Animator>();
    auto* clips = model->Add<ClipPlayer>();
    Object& cat = testKitten(model);
    auto* anim = cat.Add<PlayerAnimationC>();
    anim->b_Animator = animatorMode;
    anim->mainModel = model;
    anim->SetEnabled(false);  // its locomotion is not under test
    Enter(cat);
    button().Click();
    EXPECT_EQ(animator->currentState() == gm->PlayerEatAnim.name, animatorMode);
    EXPECT_EQ(clips->IsPlaying(gm->PlayerEatAnim.name), !animatorMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, PickupGesture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Animator" : "ClipPlayer"; });

TEST_F(PickupTest, AZoneRemovedWhileArmedNeverAnswersALaterPress) {
    Enter(kitten());
    ASSERT_TRUE(pick->armed());
    w->Remove(&pick->object());
    w.Frames(1);
    EXPECT_EQ(button().clickHandlerCount(), handlersBefore);
    button().Click();
    EXPECT_FALSE(picked());
}

TEST_F(PickupTest, AnotherBodyNeitherArmsNorDisarms) {
    Object* rat = w->CreateObject("Rat");
    rat->tag = "Enemy";
    Enter(*rat);
    EXPECT_FALSE(shown(gm->ActionButton));
    EXPECT_FALSE(pick->armed());
    EXPECT_FALSE(pick->Player);
    Enter(kitten());
    Exit(*rat);
    EXPECT_TRUE(shown(gm->ActionButton)) << "a creature leaving changes nothing";
    EXPECT_TRUE(pick->armed());
}

} // namespace
} // namespace pt::test
