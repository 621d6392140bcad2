// The clips and animator set-ups in the game's content/clips/ read without a fault, every state
// has its clip, and the kitten's set-up answers "walk" and "run" as the player animation expects.
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/content/AssetCatalogue.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

TEST(StarterClips, ReadCleanlyAndEveryStateHasItsClip) {
    test::World world;
    auto& lib = world->GetService<ClipLibrary>();
    EXPECT_TRUE(lib.errors().empty()) << lib.errors().front();
    // A state's clip lives in clips/ or, for a model's own animations, in its description.
    AssetCatalogue catalogue(ContentLibrary::DefaultFolder());
    for (const char* name : {"KittenPlayer", "Creature"}) {
        const AnimatorController* a = lib.FindController(name);
        ASSERT_NE(a, nullptr) << name;
        for (const AnimatorState& s : a->states)
            EXPECT_EQ(catalogue.Problem(AssetKind::Clip, s.clipName.empty() ? s.name : s.clipName), "") << name << ": " << s.name;
    }
}

TEST(StarterClips, TheKittenWalksAndRunsAndACreatureComesBackFromAnAttack) {
    test::World world;
    Object* model = world->CreateObject("Model");
    auto* a = model->Add<Animator>();
    a->controller = "KittenPlayer";
    struct Step {
        bool walk, run;
        const char* state;
    };
    const Step steps[] = {{false, false, "kitten_idle"}, {true, false, "kitten_walk"}, {true, true, "kitten_run"},
                          {false, true, "kitten_run"},   {true, false, "kitten_walk"}, {false, false, "kitten_idle"}};
    for (const Step& s : steps) {
        a->SetBool("walk", s.walk);
        a->SetBool("run", s.run);
        world.Frames(2);
        EXPECT_EQ(a->currentState(), s.state) << "walk=" << s.walk << " run=" << s.run;
    }
    // A one-shot returns to idle at its end (the creature's clips are in clips/, so they have a length).
    Object* rat = world->CreateObject("Rat");
    for (const char* part : {"Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"}) world->CreateObject(part, rat);
    auto* c = rat->Add<Animator>();
    c->controller = "Creature";
    world.Frames(1);
    c->Play("CreatureAttack");
    world.Seconds(1.5);
    EXPECT_EQ(c->currentState(), "CreatureIdle");
}

} // namespace
} // namespace pt
