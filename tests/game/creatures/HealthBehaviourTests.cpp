// A creature's health: the bar, the kill (one carcass, one count, gone the same frame) and the
// hurt sound.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Image.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/QuestGame.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// Damages a creature and follows what a hit sets off: the bar's fill, the sound and, at zero
// health, the carcass, the kill count and the removal. HealthRig builds the creature with a
// controller and a quest tracker beside it, in a world that reads its content from a temporary
// folder. The effects of a hit are checked straight after TakeDamage, with no frame in between,
// because a kill has to be complete within the call.
constexpr float kDt = 1.0f / 60.0f;

// A content folder holding one carcass template and the game's hurt sound.
struct CarcassContent : ContentFolder {
    // The template gives DeathBody a name to resolve to. The hurt sound is copied from the game's
    // own content, since the world is pointed at this folder instead.
    CarcassContent() {
        Write("templates/TestCarcass.json", R"({"name": "TestCarcass", "tag": "Carcass"})");
        std::ifstream sound(ContentLibrary::DefaultFolder() / "sounds" / "hurt.json");
        Write("sounds/hurt.json", std::string(std::istreambuf_iterator<char>(sound), {}));
    }
};

// A creature with its health and bar, and a level controller with its quest tracker beside it
// (both switched off: their own starts need a whole level; only their fields and the count are
// used).
struct HealthRig {
    HealthRig() : world(content.path()) {
        Object* level = world->CreateObject("GameManager");
        level->Add<AudioSource>();
        gm = level->Add<GameManager>();
        gm->SetEnabled(false);
        quest = level->Add<QuestGame>();
        quest->SetEnabled(false);
        quest->value = 5;  // kills still needed, so a kill does not complete anything here
        creature = world->CreateObject("Rat");
        creature->tag = "Enemy";
        creature->transform.SetPosition({3, 0, 4});
        creature->transform.SetEulerAngles({0, 70, 0});
        creature->Add<AudioSource>()->playOnAwake = false;
        health = creature->Add<HealthBehaviour>();
        Object* canvas = world->CreateObject("Bar", creature);
        bar = canvas->Add<Image>();
        health->HealthBar = bar;
        health->DeathBody = "TestCarcass";
        health->GM = gm;
        // Lets the starts run before a test deals damage.
        world.Frames(1, kDt);
    }
    // Counts only objects at the top level that are not marked as removed, so a carcass parented
    // to something else would not be found.
    int carcasses() const {
        int n = 0;
        for (Object* o : world.scene().Roots())
            if (o->name == "TestCarcass" && !o->removed()) ++n;
        return n;
    }

    // The order matters: members are built from the top down, and the world's constructor needs
    // the folder's path. The folder also outlives the world, as destruction runs the other way.
    CarcassContent content;
    mutable World world;
    GameManager* gm;
    QuestGame* quest;
    Object* creature;
    HealthBehaviour* health;
    Image* bar;
};

// 100 falls to 60 and then 20, shown as 0.6 and 0.2. The third bite exceeds what is left, and the
// bar ends at exactly 0 and hidden, not at -0.2.
TEST(HealthBehaviour, ABiteOfFortyKillsOnTheThird) {
    HealthRig rig;
    rig.health->TakeDamage(40);
    EXPECT_FLOAT_EQ(rig.bar->fillAmount, 0.6f);
    rig.health->TakeDamage(40);
    EXPECT_FLOAT_EQ(rig.bar->fillAmount, 0.2f);
    EXPECT_TRUE(rig.bar->object().activeSelf());
    EXPECT_FALSE(rig.creature->removed());
    rig.health->TakeDamage(40);
    EXPECT_EQ(rig.bar->fillAmount, 0);
    EXPECT_FALSE(rig.bar->object().activeSelf());
    EXPECT_TRUE(rig.creature->removed());
}

TEST(HealthBehaviour, AKillLeavesOneCarcassCountsOneEnemyAndRemovesTheCreatureAtOnce) {
    HealthRig rig;
    ObjectHandle creature = rig.creature;
    // Place and facing are copied before the kill so the carcass can be compared with them once
    // the creature is gone.
    Vec3 at = rig.creature->transform.position();
    Quat facing = rig.creature->transform.rotation();
    rig.health->TakeDamage(100);

    EXPECT_FALSE(creature) << "its handle is empty in the same frame";
    EXPECT_EQ(rig.carcasses(), 1);
    ASSERT_TRUE(rig.gm->EnemyDeathBody);
    EXPECT_EQ(rig.gm->EnemyDeathBody->name, "TestCarcass");
    EXPECT_EQ(rig.gm->EnemyDeathBody->transform.position(), at);
    EXPECT_LT(AngleBetween(rig.gm->EnemyDeathBody->transform.rotation(), facing), 0.01f);
    EXPECT_EQ(rig.quest->value, 4);
    EXPECT_TRUE(rig.world.log().Has("Task Remanings"));
    rig.world.Frames(1, kDt);
    EXPECT_EQ(rig.world->Find("Rat"), nullptr);
    EXPECT_EQ(rig.carcasses(), 1);
}

// A removed object stays in memory until the frame ends, so a second caller can still reach the
// component. That hit must not spawn another carcass, count another kill or take health below 0.
TEST(HealthBehaviour, AHitAfterTheKillingOneChangesNothing) {
    HealthRig rig;
    rig.health->TakeDamage(100);
    rig.health->TakeDamage(30);  // the special attack and a bite in the same frame
    EXPECT_EQ(rig.carcasses(), 1);
    EXPECT_EQ(rig.quest->value, 4);
    EXPECT_EQ(rig.health->health, 0);
}

// The controller holds a single handle that each kill overwrites, but the earlier carcass stays in
// the world. The second creature has no bar and no audio source, so the kill must work without
// them. Two kills bring the count from 5 to 3.
TEST(HealthBehaviour, TheLatestCarcassIsTheControllersAndTheEarlierOneStays) {
    HealthRig first;
    Object* other = first.world->CreateObject("Chicken");
    auto* second = other->Add<HealthBehaviour>();
    second->DeathBody = "TestCarcass";
    second->GM = first.gm;
    first.health->TakeDamage(100);
    ObjectHandle earlier = first.gm->EnemyDeathBody;
    second->TakeDamage(100);
    EXPECT_EQ(first.carcasses(), 2);
    EXPECT_TRUE(earlier);
    EXPECT_FALSE(first.gm->EnemyDeathBody == earlier);
    EXPECT_EQ(first.quest->value, 3);
}

struct SoundCase {
    const char* hurtSound;
    size_t plays;
};
class CreatureHurtSound : public ::testing::TestWithParam<SoundCase> {};

// 40 damage leaves the creature alive, which keeps the sound of a hit apart from anything a kill
// does.
TEST_P(CreatureHurtSound, PlaysOnceAtFullVolumeWhenSetAndChangesNothingElse) {
    HealthRig rig;
    rig.health->HurtSound = GetParam().hurtSound;
    rig.health->TakeDamage(40);
    ASSERT_EQ(rig.world->audio().plays().size(), GetParam().plays);
    if (GetParam().plays) {
        EXPECT_EQ(rig.world->audio().plays()[0].sound, "hurt");
        EXPECT_EQ(rig.world->audio().plays()[0].volume, 1);
    }
    EXPECT_EQ(rig.health->health, 60);
    EXPECT_FLOAT_EQ(rig.bar->fillAmount, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(HealthBehaviour, CreatureHurtSound, ::testing::Values(SoundCase{"", 0}, SoundCase{"hurt", 1}));

// Without a controller the kill is not counted, but the carcass and the removal must not depend on
// it.
TEST(HealthBehaviour, WithoutAControllerTheKillIsNamedAndTheCreatureStillGoes) {
    HealthRig rig;
    rig.health->GM = {};
    rig.health->TakeDamage(100);
    EXPECT_TRUE(rig.world.log().HasFragment("GM is not set"));
    EXPECT_EQ(rig.carcasses(), 1);
    EXPECT_TRUE(rig.creature->removed());
}

}  // namespace
}  // namespace pt::test
