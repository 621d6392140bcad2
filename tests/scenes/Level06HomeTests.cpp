// Level 6 (slot 8) in the real level scene: the homeless kitten finds a box, a blanket and a bowl
// along a back alley, each stop moving what it found into the home corner, and the home's goal
// zone opens only after the last; walking into it completes the level. Walked on foot.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/ParticleEffect.hpp"
#include "engine/runtime/Log.hpp"
#include "tests/scenes/LevelRouteFixture.hpp"

namespace pt::test {
namespace {

constexpr int kLevel = 6;
const std::string kRoot = "Levels/Level06";

class Level6Home : public LevelRouteTest {
protected:
    Object& zone() { return find(kRoot + "/HomeZone"); }
};

TEST_F(Level6Home, ThreeFindsFurnishTheHomeAndTheLastOpensItsGoalZone) {
    Play(kLevel);
    EXPECT_TRUE(shown(kRoot)) << "id 6 plays slot 8";
    EXPECT_FALSE(zone().activeSelf()) << "the home is not there to enter before it is made";
    ASSERT_NE(zone().Get<TriggerScript>(), nullptr);
    EXPECT_NE(zone().Get<ParticleEffect>(), nullptr);

    std::vector<DirectionCheckpoint*> chain = Chain(kRoot);
    ASSERT_GE(chain.size(), 3u);
    EXPECT_TRUE(chain.back()->NextParticle == ObjectHandle(zone())) << "the last find shows the goal zone";
    for (DirectionCheckpoint* cp : chain) {
        SCOPED_TRACE(cp->object().Path());
        EXPECT_TRUE(cp->GM.Get() == gm);
        EXPECT_TRUE(cp->ActionAnim);
        EXPECT_FALSE(cp->eating() || cp->drinking()) << "level 6 counts nothing";
        ASSERT_TRUE(cp->OnObject) << "each find is carried home";
        ASSERT_EQ(cp->OnItems.size(), 1u);
        ASSERT_EQ(cp->OffItems.size(), 1u);
        EXPECT_TRUE(cp->OffItems[0]->activeSelf()) << "found in the street";
        EXPECT_FALSE(cp->OnItems[0]->activeSelf()) << "not yet at home";
        EXPECT_EQ(cp->OnItems[0]->Path().rfind(kRoot + "/Home/", 0), 0u) << cp->OnItems[0]->Path();
    }
}

TEST_F(Level6Home, TheWayFromTheSpawnPointThroughEveryFindToTheHomeIsClear) {
    Play(kLevel);
    ExpectClearWayFromSpawn(kRoot, {zone().transform.position()});
}

TEST_F(Level6Home, GatheringTheHomeAndWalkingInWinsTheLevel) {
    PlayToControls(kLevel);
    std::vector<ObjectHandle> stages = Stages(kRoot);
    ASSERT_GE(stages.size(), 3u);

    for (ObjectHandle& stage : stages) {
        ASSERT_TRUE(stage);
        SCOPED_TRACE(stage->Path());
        auto* cp = stage->Get<DirectionCheckpoint>();
        std::vector<ObjectHandle> home = cp->OnItems, street = cp->OffItems;
        ASSERT_TRUE(Visit(*cp));
        for (auto& o : home) EXPECT_TRUE(o->activeSelf()) << "now at home: " << o->Path();
        for (auto& o : street) EXPECT_FALSE(o->activeSelf()) << "gone from the street: " << o->Path();
        EXPECT_EQ(Plays(gm->SuccessSound.name), 0) << "a find does not complete the level";
        WaitForControls();
    }
    ASSERT_TRUE(zone().activeInHierarchy());
    ASSERT_TRUE(Reach(zone().transform.position(), [&] { return Plays(gm->SuccessSound.name) > 0; })) << "the kitten walks home";
    EXPECT_FALSE(gm->Joystick->activeInHierarchy()) << "entering the home hides the controls";
    EXPECT_FALSE(zone().Get<ParticleEffect>()->isEmitting()) << "the home's sparks stop";
    // The kitten stays inside all along: one entry, one win; facing the home's box, the success
    // shot is taken from where there is room.
    ExpectWon(kLevel);
    EXPECT_TRUE(zone().activeInHierarchy()) << "the zone itself stays";
}

// Wherever the kitten stands when it wins, nose to a box, back to a wall or in a corner, the
// success camera finds a place with a clear view of it.
TEST_F(Level6Home, TheSuccessShotFramesTheKittenWhereverItStands) {
    PlayToControls(kLevel);
    find(kRoot + "/Home/HomeBox").Show();  // the furnished home, as at the win
    const Vec3 level = find(kRoot).transform.position();
    struct Spot {
        Vec3 at;
        float yaw;
        const char* where;
    };
    const Spot spots[] = {
        {{5, 0, 10.6f}, 0, "at the home's door, facing in"},
        {{5, 0, 11.3f}, 180, "with its back to the home's box"},
        {{0, 0, 13.7f}, 0, "nose to the back wall"},
        {{10.9f, 0, 2}, 90, "nose to the cafe"},
        {{0, 0, -8}, 0, "at the spawn point"},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.where);
        gm->OffSuccessCam();
        kitten().transform.SetPosition(level + spot.at);
        kitten().transform.SetEulerAngles({0, spot.yaw, 0});
        gm->OnSuccessCam();
        ExpectSuccessShotOfTheKitten();
    }
    for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

} // namespace
} // namespace pt::test
