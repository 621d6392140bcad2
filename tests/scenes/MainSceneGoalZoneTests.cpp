// A goal zone placed in the level: the kitten entering it wins the level; nothing else does.
#include <gtest/gtest.h>

#include "engine/fx/ParticleEffect.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

class GoalZone : public MainSceneTest {
protected:
    TriggerScript* zone = nullptr;
    void SetUp() override {
        PlayToControls(0);
        Object* goal = w->CreateObject("Goal");
        zone = goal->Add<TriggerScript>();
        w.Frames(1);  // its start looks the controller up
    }
    void Enter(Object& body) {
        ZoneEvent e;
        e.other = body.handle();
        zone->OnZoneEnter(e);
    }
};

TEST_F(GoalZone, TheKittenEnteringStartsTheSuccessSequenceAndHidesTheJoystick) {
    ASSERT_EQ(zone->GM.Get(), gm);
    ASSERT_TRUE(shown(gm->Joystick));
    Enter(find("Kitten"));
    EXPECT_EQ(Plays("chime"), 1);
    EXPECT_FALSE(shown(gm->Joystick));
    EXPECT_TRUE(find("Kitten").child(0)->activeSelf()) << "the success camera";

    // The calls belong to the controller: they still come when the zone is gone.
    w->Remove(&zone->object());
    w.Seconds(4.1);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 1);

    Object* again = w->CreateObject("Goal2");
    zone = again->Add<TriggerScript>();
    w.Frames(1);
    Enter(find("Kitten"));
    EXPECT_EQ(Plays("chime"), 1) << "the level is won once";
    EXPECT_TRUE(gm->MainCamera->renders()) << "no second cut to the success camera";
}

TEST_F(GoalZone, OtherBodiesChangeNothing) {
    Object* rat = w->CreateObject("Rat");
    rat->tag = "Enemy";
    Enter(*rat);
    Enter(gm->object());  // "Untagged"
    w.Seconds(5);
    EXPECT_EQ(Plays("chime"), 0);
    EXPECT_TRUE(shown(gm->Joystick));
    EXPECT_FALSE(shown(gm->SuccessBox));
}

} // namespace
} // namespace pt::test
