// Zone entry and exit: once per overlap start and end, to both objects, and nothing from a zone
// that went away while something was inside.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.hpp"

namespace pt::test {
namespace {

// Moves, hides, shows and removes zones and bodies, runs frames, and compares the event lines that
// recorders on the objects append to one shared list. Because the list is shared, it shows the
// order in which the two sides are told as well as how often. The table-driven test plays a list
// of these steps against one zone and one kinematic body. The tests after it cover level geometry,
// movers, child objects, handlers that remove their own object, and stopped time.
enum class Step { MoveIn, MoveOut, Stay, HideZone, ShowZone, RemoveZone, HideBody, ShowBody };

// One scenario for the table. The name becomes part of the test's name, so it must be unique and
// hold only letters and digits; expected is the whole list of events, in order.
struct ZoneCase {
    const char* name;
    bool zoneIsTrigger;
    std::vector<Step> steps;
    Events expected;
};

class ZoneEvents : public PhysicsWorld, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneEvents, AreReportedOnceToBothSides) {
    const ZoneCase& c = GetParam();
    Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, c.zoneIsTrigger);
    Record(zone);
    // A creature that moves by setting its position: a kinematic body.
    Object* body = Box("Body", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Without a body neither collider would count as something that enters: plain colliders
    // overlapping a zone raise no events.
    Body(body, true);
    Record(body);
    // The body starts at x 10, well clear of the zone's edge at x 1, so these frames must add
    // nothing to the list.
    Frames(2);
    for (Step s : c.steps) {
        switch (s) {
            // At x 0.5 the body spans 0.25 to 0.75, wholly inside the zone's -1 to 1.
            case Step::MoveIn: body->transform.SetPosition({0.5f, 0, 0}); break;
            case Step::MoveOut: body->transform.SetPosition({10, 0, 0}); break;
            case Step::Stay: break;
            case Step::HideZone: zone->Hide(); break;
            case Step::ShowZone: zone->Show(); break;
            case Step::RemoveZone: scene.Remove(zone); break;
            case Step::HideBody: body->Hide(); break;
            case Step::ShowBody: body->Show(); break;
        }
        // Ten frames after each step, not one, so that an event repeated every frame of an overlap
        // would show up as extra lines.
        Frames(10);
    }
    EXPECT_EQ(events, c.expected);
}

// Here the zone is told first. That is not a rule for triggers: in the attack test below the
// enemy, created before the attack, hears first.
const Events kEnter{"Zone enter Body", "Body enter Zone"};
const Events kEnterExit{"Zone enter Body", "Body enter Zone", "Zone exit Body", "Body exit Zone"};

// Hiding or removing either side ends the overlap without an exit event. That is why
// HiddenWhileInside expects just the first pair, and why ShownAgainAroundTheBody has two enter
// pairs with no exit between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneEvents,
    ::testing::Values(
        ZoneCase{"Enter", true, {Step::MoveIn}, kEnter},
        ZoneCase{"Stay", true, {Step::MoveIn, Step::Stay, Step::Stay, Step::Stay}, kEnter},
        ZoneCase{"Leave", true, {Step::MoveIn, Step::MoveOut}, kEnterExit},
        ZoneCase{"ReEnter", true, {Step::MoveIn, Step::MoveOut, Step::MoveIn},
                 {"Zone enter Body", "Body enter Zone", "Zone exit Body", "Body exit Zone", "Zone enter Body", "Body enter Zone"}},
        ZoneCase{"HiddenWhileInside", true, {Step::MoveIn, Step::HideZone, Step::MoveOut, Step::MoveIn}, kEnter},
        // Shown again with the body inside: a new overlap begins.
        ZoneCase{"ShownAgainAroundTheBody", true, {Step::MoveIn, Step::HideZone, Step::ShowZone}, {"Zone enter Body", "Body enter Zone", "Zone enter Body", "Body enter Zone"}},
        ZoneCase{"RemovedWhileInside", true, {Step::MoveIn, Step::RemoveZone, Step::MoveOut}, kEnter},
        ZoneCase{"BodyHiddenWhileInside", true, {Step::MoveIn, Step::HideBody, Step::Stay}, kEnter},
        ZoneCase{"NotATrigger", false, {Step::MoveIn, Step::MoveOut}, {}}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorld, LevelGeometryNeverEntersAZone) {
    Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Record(zone);
    Box("Wall", {0.5f, 0, 0}, {1, 4, 1});
    Frames(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(PhysicsWorld, AMoverEntersAZoneAndFollowsItsTransform) {
    Object* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone);
    CharacterMover* kitten = Mover("Kitten", {5, 0, 0});
    Record(&kitten->object());
    Frames(2);
    // A trigger does not block the mover, so one move takes it from x 5 to the zone's centre; the
    // events come with the next frame.
    kitten->Move({-5, 0, 0});
    Frames(1);
    EXPECT_EQ(events, (Events{"Zone enter Kitten", "Kitten enter Zone"}));
    // Moved by setting its position, as scripted scenes do.
    kitten->transform().SetPosition({20, 0, 0});
    Frames(1);
    // Two enter lines plus two exit lines; the zone's exit is the third.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], "Zone exit Kitten");
}

TEST_F(PhysicsWorld, AZoneOnAMovingChildFollowsItsParent) {
    // The watcher's sight: a trigger on a child object with no body of its own.
    Object* watcher = scene.CreateObject("Watcher");
    Object* sight = scene.CreateObject("Sight", watcher);
    sight->transform.localPosition = {0, 0, 2};
    sight->Add<BoxCollider>()->isTrigger = true;
    Record(sight);
    Mover("Kitten", {10, 0, 2});
    Frames(2);
    // Twenty steps of 0.5 carry the watcher 10 along x, which brings the sight's centre from (0,
    // 0, 2) to the kitten's position.
    for (int i = 0; i < 20; ++i) {
        watcher->transform.Translate({0.5f, 0, 0});
        Frames(1);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Sight enter Kitten");
}

TEST_F(PhysicsWorld, ASpecialAttackZoneSeesAKinematicCreature) {
    Object* enemy = Box("Enemy", {0, 0, 3}, {1, 1, 1});
    enemy->tag = "Enemy";
    Body(enemy, true);
    Record(enemy);
    Object* attack = scene.CreateObject("Attack");
    attack->Add<SphereCollider>()->isTrigger = true;
    Body(attack, true);
    Record(attack);
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        attack->transform.Translate({0, 0, 0.5f});
        Frames(1);
    }
    // The attack ends at z 5, past the enemy's centre at z 3, so exits may follow; only the first
    // pair is checked.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Enemy enter Attack");
    EXPECT_EQ(events[1], "Attack enter Enemy");
}

// Handlers that remove or hide objects stop later events about them.
class RemoveOnEnter : public Component {
public:
    void OnZoneEnter(const ZoneEvent&) override { scene().Remove(&object()); }
};

TEST_F(PhysicsWorld, AZoneRemovedByItsOwnHandlerTellsNoOneElse) {
    Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->Add<RemoveOnEnter>();
    Record(zone);  // after the remover: the object is gone by the time this one would hear it
    Object* body = Box("Body", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
    Body(body, true);
    Record(body);
    Frames(3);
    EXPECT_TRUE(events.empty());
    // The zone is gone because its handler ran, so the empty list does not come from a missed
    // overlap.
    EXPECT_EQ(scene.Find("Zone"), nullptr);
}

TEST_F(PhysicsWorld, NoZoneEventsAtTimeScaleZeroUntilSomethingMoves) {
    Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Record(zone);
    Object* body = Box("Body", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(body, false);
    rb->useGravity = false;
    // At 60 a second the body covers about 1 per frame: the ten frames at normal speed take it
    // from x 10 to about 0, inside the zone.
    rb->SetVelocity({-60, 0, 0});
    scene.SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(body->transform.position(), (Vec3{10, 0, 0})) << "nothing moves while time stands still";
    EXPECT_TRUE(events.empty());
    scene.SetTimeScale(1);
    Frames(10);
    EXPECT_FALSE(events.empty());
}

} // namespace
} // namespace pt::test
