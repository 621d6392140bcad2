// The particle effect: emission at its rate while shown, stopping (alone or with the children),
// fading out, and the same sparks for the same seed.
#include <gtest/gtest.h>

#include "engine/fx/ParticleEffect.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {
namespace {

// Effects are run in a bare scene at a fixed step, and their particle lists are read directly,
// with nothing drawn. An effect starts on the first step after it is added, so tests set its
// fields, or stop it, before stepping. Expected counts follow from rate, lifetime and elapsed
// time, with one particle of slack for rounding. The remaining tests pin single particles, the
// reach of stop and play through child objects, and repeatable randomness.
constexpr float kDt = 1.0f / 60;

struct Effects : ::testing::Test {
    Scene scene;
    // A rate of 30 and a life of one second make the sums easy: n seconds give about 30n particles
    // until deaths balance births at 30. Other fields keep their defaults unless a test changes
    // them.
    ParticleEffect* Make(Object* o) {
        auto* e = o->Add<ParticleEffect>();
        e->rate = 30;
        e->lifetime = 1;
        return e;
    }
    void Run(double seconds) { scene.Run(seconds, kDt); }
};

TEST_F(Effects, EmitsAtItsRateAndKeepsOnlyLiveParticles) {
    auto* e = Make(scene.CreateObject("spark"));
    Run(0.5);
    // 30 a second for half a second; the first frame only starts the effect.
    EXPECT_NEAR(static_cast<int>(e->particles().size()), 15, 1);
    Run(2);
    // In the steady state a particle dies for every one born: rate times lifetime.
    EXPECT_NEAR(static_cast<int>(e->particles().size()), 30, 1);
    // Strictly less: a particle whose age reaches its lifetime must already be gone from the list.
    for (const Particle& p : e->particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(Effects, StopEndsBirthsAndTheLiveOnesFadeOut) {
    auto* e = Make(scene.CreateObject("spark"));
    Run(1);
    ASSERT_FALSE(e->particles().empty());
    e->Stop();
    EXPECT_FALSE(e->isEmitting());
    size_t before = e->particles().size();
    // After one second of emission, half a second without births removes roughly the older half.
    // The rest keep the effect alive although it no longer emits.
    Run(0.5);
    EXPECT_LT(e->particles().size(), before) << "no births after the stop";
    EXPECT_TRUE(e->isAlive());
    // 0.5 and 0.6 seconds add up to 1.1, longer than the one-second life, so even the last
    // particle born has died.
    Run(0.6);
    EXPECT_TRUE(e->particles().empty());
    EXPECT_FALSE(e->isAlive());

    e->Play();
    Run(0.2);
    EXPECT_FALSE(e->particles().empty()) << "a stopped effect plays again";
    e->Clear();
    EXPECT_TRUE(e->particles().empty());
    EXPECT_TRUE(e->isEmitting()) << "clearing drops particles, not the emission";
}

TEST_F(Effects, ColourAndSizeRunFromStartToEndOverALife) {
    auto* e = Make(scene.CreateObject("spark"));
    // With no emission of its own, the effect holds only the particle from Emit, whose values can
    // then be worked out exactly.
    e->playOnStart = false;
    e->startSize = 1;
    e->endSize = 0;
    e->startColor = {1, 1, 1, 1};
    e->endColor = {1, 0, 0, 0};
    e->spread = 0;
    scene.Step(kDt);  // starts the effect
    e->Emit(1);
    // Thirty steps of 1/60 make 0.5 seconds, half the life. Size runs from 1 to 0 and so stands at
    // 0.5, as do green and alpha, while red stays at 1.
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    ASSERT_EQ(e->particles().size(), 1u);
    const Particle& p = e->particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(p.position.y, 0.75f, 1e-3f) << "1.5 m/s up for half a second";
}

TEST_F(Effects, BirthsLieOnTheDiscAroundTheObjectAndLiveInTheWorld) {
    Object* o = scene.CreateObject("spark");
    o->transform.SetPosition({10, 0, -4});
    auto* e = Make(o);
    // Zero spread and velocity keep particles at their birthplace, so their positions show the
    // emission disc itself: flat, at the object's height, and two units in radius.
    e->spread = 0;
    e->velocity = {0, 0, 0};
    e->radius = 2;
    Run(0.5);
    ASSERT_FALSE(e->particles().empty());
    for (const Particle& p : e->particles()) {
        EXPECT_LE(Distance(p.position, {10, 0, -4}), 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.position.y, 0);
    }
    // The oldest particle is at most 0.6 seconds old when compared again, short of its one-second
    // life, so index 0 still holds the same one.
    Vec3 first = e->particles()[0].position;
    o->transform.SetPosition({0, 0, 0});
    Run(0.1);
    EXPECT_EQ(e->particles()[0].position, first) << "a born particle stays where it was born";
}

TEST_F(Effects, HiddenOrAtTimeScaleZeroStandsStill) {
    Object* o = scene.CreateObject("spark");
    auto* e = Make(o);
    Run(0.3);
    size_t n = e->particles().size();
    // The age is copied now and compared after both pauses, so ageing during either the hidden or
    // the zero-scale stretch would show.
    float age = e->particles().at(0).age;
    o->Hide();
    Run(0.5);
    EXPECT_EQ(e->particles().size(), n);
    EXPECT_FALSE(e->drawn());
    o->Show();
    scene.SetTimeScale(0);
    Run(0.5);
    EXPECT_EQ(e->particles().size(), n);
    EXPECT_EQ(e->particles().at(0).age, age);
    // A stopped clock freezes the particles but leaves them visible; only hiding the object takes
    // them off the screen.
    EXPECT_TRUE(e->drawn());
}

TEST_F(Effects, StopOnReachesTheChildrenOnlyWhenAsked) {
    Object* root = scene.CreateObject("checkpoint");
    Object* child = scene.CreateObject("ring", root);
    Object* grandchild = scene.CreateObject("glow", child);
    auto* own = Make(root);
    auto* mid = Make(child);
    auto* deep = Make(grandchild);
    // One step starts all three effects; before it, none would be emitting yet.
    scene.Step(kDt);
    ASSERT_TRUE(own->isEmitting() && mid->isEmitting() && deep->isEmitting());

    ParticleEffect::StopOn(*root, false);
    EXPECT_FALSE(own->isEmitting());
    EXPECT_TRUE(mid->isEmitting());
    EXPECT_TRUE(deep->isEmitting());

    // The root is already stopped from the call above, yet the call must still go on to the levels
    // below it.
    ParticleEffect::StopOn(*root, true);
    EXPECT_FALSE(mid->isEmitting());
    EXPECT_FALSE(deep->isEmitting());

    // An object without an effect of its own still reaches the ones below it.
    ParticleEffect::PlayOn(*child, true);
    // Playing reaches downwards only, so the parent of the named object stays stopped.
    EXPECT_FALSE(own->isEmitting());
    EXPECT_TRUE(mid->isEmitting());
    EXPECT_TRUE(deep->isEmitting());

    own->Play(true);
    own->Stop(true);
    EXPECT_FALSE(mid->isEmitting() || deep->isEmitting());
}

TEST_F(Effects, AStopBeforeTheStartWinsOverPlayOnStart) {
    auto* e = Make(scene.CreateObject("spark"));
    // No step has run yet, so this comes before the automatic start. If that start ignored it,
    // about 15 particles would be alive after half a second.
    e->Stop();
    Run(0.5);
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->particles().empty());
}

TEST_F(Effects, TheCapHoldsAndTheSameSeedGivesTheSameSparks) {
    auto* a = Make(scene.CreateObject("a"));
    auto* b = Make(scene.CreateObject("b"));
    auto* c = Make(scene.CreateObject("c"));
    c->seed = 7;
    // At 30 a second the cap of 10 is reached after about a third of a second, before any particle
    // is old enough to die.
    a->maxParticles = b->maxParticles = c->maxParticles = 10;
    Run(1);
    EXPECT_EQ(a->particles().size(), 10u);
    a->Emit(5);
    EXPECT_EQ(a->particles().size(), 10u);
    ASSERT_EQ(a->particles().size(), b->particles().size());
    // Only the first effect was asked for five more, so equal positions also show that births over
    // the cap leave the existing particles untouched. All three objects stand in the same place,
    // so the third can differ only through its seed.
    for (size_t i = 0; i < a->particles().size(); ++i) EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_NE(a->particles()[0].position, c->particles()[0].position);
}

} // namespace
} // namespace pt
