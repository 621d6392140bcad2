// The clips and animator set-ups in the game's content/clips/ read without a fault, every state
// has its clip, and the kitten's set-up answers "walk" and "run" as the player animation expects.
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

TEST(StarterClips, ReadCleanlyAndEveryStateHasItsClip) {
    test::World world;
    auto& lib = world->GetService<ClipLibrary>();
    EXPECT_TRUE(lib.errors().empty()) << lib.errors().front();
    for (const char* name : {"KittenPlayer", "Creature"}) {
        const AnimatorController* a = lib.FindController(name);
        ASSERT_NE(a, nullptr) << name;
        for (const AnimatorState& s : a->states) EXPECT_NE(s.clip, nullptr) << name << ": " << s.name;
    }
}

TEST(StarterClips, TheKittenWalksRunsAndComesBackFromAnAttack) {
    test::World world;
    Object* model = world->CreateObject("Model");
    for (const char* part : {"Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR"}) world->CreateObject(part, model);
    world->CreateObject("EarL", model->Find("Head"));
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
    a->Play("kitten_attack");
    world.Seconds(0.8);
    EXPECT_EQ(a->currentState(), "kitten_idle");
    EXPECT_TRUE(world.log().Entries().empty()) << world.log().Entries().front().text;
}

} // namespace
} // namespace pt
