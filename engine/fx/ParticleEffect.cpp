/*
 * Simulates the particles that the renderer reads. Play and Stop only switch emission; OnUpdate
 * ages the living, drops the expired and then turns elapsed time into births. Emit and OnUpdate
 * both go through Birth, which enforces the limit and draws from the effect's one random sequence.
 */
#include "engine/fx/ParticleEffect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

namespace {

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void ForEachEffect(Object& object, bool withChildren, void (*fn)(ParticleEffect&)) {
    for (ParticleEffect* e : object.GetAll<ParticleEffect>()) fn(*e);
    if (!withChildren) return;
    for (Object* child : object.children()) ForEachEffect(*child, true, fn);
}

} // namespace

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& t) {
    t.Field("playOnStart", &ParticleEffect::playOnStart);
    t.Field("rate", &ParticleEffect::rate);
    t.Field("lifetime", &ParticleEffect::lifetime);
    t.Field("velocity", &ParticleEffect::velocity);
    t.Field("spread", &ParticleEffect::spread);
    t.Field("radius", &ParticleEffect::radius);
    t.Field("gravity", &ParticleEffect::gravity);
    t.Field("startSize", &ParticleEffect::startSize);
    t.Field("endSize", &ParticleEffect::endSize);
    t.Field("startColor", &ParticleEffect::startColor);
    t.Field("endColor", &ParticleEffect::endColor);
    t.Field("additive", &ParticleEffect::additive);
    t.Field("maxParticles", &ParticleEffect::maxParticles);
    t.Field("seed", &ParticleEffect::seed);
    t.Op("Play", &ParticleEffect::Play);
    t.Op("Stop", &ParticleEffect::Stop);
    t.Op("Clear", &ParticleEffect::Clear);
    t.Op("Emit", &ParticleEffect::Emit);
}

void ParticleEffect::OnEnable() { scene().renderer().Join(*this); }
void ParticleEffect::OnDisable() { scene().renderer().Leave(*this); }

// The reserve stops at 4096 while Birth reads maxParticles afresh, so a larger or later raised
// limit still counts but can make the vector grow.
void ParticleEffect::OnCreate() {
    // Room for every particle the effect may hold, made with the scene: births never ask for memory.
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 4096)));
}

void ParticleEffect::OnStart() {
    if (!told_) emitting_ = playOnStart;
}

void ParticleEffect::Play(bool withChildren) {
    emitting_ = true;
    told_ = true;
    if (withChildren)
        for (Object* child : object().children()) PlayOn(*child, true);
}

void ParticleEffect::Stop(bool withChildren) {
    emitting_ = false;
    // Drops the leftover fraction, so the next Play starts its count from zero.
    owed_ = 0;
    told_ = true;
    if (withChildren)
        for (Object* child : object().children()) StopOn(*child, true);
}

// The walk does the descending, so each effect is told with false; passing true would visit deeper
// effects again from every level.
void ParticleEffect::PlayOn(Object& object, bool withChildren) {
    ForEachEffect(object, withChildren, [](ParticleEffect& e) { e.Play(false); });
}

void ParticleEffect::StopOn(Object& object, bool withChildren) {
    ForEachEffect(object, withChildren, [](ParticleEffect& e) { e.Stop(false); });
}

void ParticleEffect::Clear() {
    particles_.clear();
}

void ParticleEffect::Emit(int count) {
    for (int i = 0; i < count; ++i) Birth();
}

void ParticleEffect::Birth() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Seeded at the first birth, so a seed set before then counts and a later change does nothing.
    // Clear and Stop do not restart the sequence.
    if (!seeded_) {
        random_.seed(static_cast<uint32_t>(seed));
        seeded_ = true;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
    // sqrt keeps the births even over the disc's area rather than bunched at its centre.
    float r = radius * std::sqrt(unit(random_));
    float a = 2 * kPi * unit(random_);
    // With radius 0.6 a draw of 0.25 gives r = 0.3, so a quarter of the births fall within half
    // the radius.
    Vec3 local{r * std::cos(a), 0, r * std::sin(a)};
    Vec3 jitter{signedUnit(random_), signedUnit(random_), signedUnit(random_)};

    Particle p;
    p.position = transform().TransformPoint(local);
    // The velocity turns with the object, while the jitter stays on the world axes, up to spread
    // either way on each.
    p.velocity = transform().TransformDirection(velocity) + jitter * spread;
    // Age divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(lifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

// Size, colour and gravity are read from the fields at each step, so changing them alters living
// particles too; the lifetime was fixed at birth. Velocity changes before position: at gravity 2
// and dt 0.1, a rise of 1.5 becomes 1.3 and moves the particle 0.13.
void ParticleEffect::Age(Particle& p, float dt) const {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    float t = std::min(p.age / p.lifetime, 1.0f);
    p.size = startSize + (endSize - startSize) * t;
    p.color = Mix(startColor, endColor, t);
}

void ParticleEffect::OnUpdate() {
    float dt = deltaTime();
    if (dt <= 0) return;
    for (Particle& p : particles_) Age(p, dt);
    // Expired particles go before the births, so their places under maxParticles are free in the
    // same frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    owed_ += rate * dt;
    // At rate 24 and 60 frames a second each frame owes 0.4, so the third reaches 1.2: one birth,
    // 0.2 carried over. A birth refused at the limit is still paid off, so no backlog bursts out
    // later.
    while (owed_ >= 1) {
        owed_ -= 1;
        Birth();
    }
}

void RegisterFxComponents(ComponentRegistry& registry) {
    Register<ParticleEffect>(registry, "ParticleEffect");
}

} // namespace pt
