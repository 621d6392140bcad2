#pragma once
// A small particle effect: a glow of sparks rising from a disc around its object, the marker of a
// goal zone or a route checkpoint. While it emits, `rate` particles a second are born at random
// points of the disc (in the object's XZ plane, radius `radius`) with `velocity` (object frame)
// plus a random `spread` in every direction; each lives `lifetime` seconds, falls by `gravity`,
// and runs from startSize/startColor to endSize/endColor over its life.
//
// Particles live in world space, so an effect on a moving object leaves a trail. Stop ends the
// emission; the live particles run out their lives (Clear drops them at once). Time is the
// object's game time: a hidden object's effect stands still and is not drawn, and at time scale
// 0 nothing moves.
//
// The renderer draws particles(): camera-facing quads at each particle's position, `size` metres
// across, in its `color` (alpha included), blended additively when `additive` is set.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;

struct Particle {
    Vec3 position;   // world
    Vec3 velocity;   // world units per second
    float age = 0;   // seconds
    float lifetime = 1;
    float size = 0;  // metres, for this frame
    Color color;     // for this frame
};

class ParticleEffect : public Component {
public:
    // ---- content fields
    bool playOnStart = true;  // emits from its start: a shown checkpoint's marker is live at once
    float rate = 24;          // particles per second while emitting
    float lifetime = 1.2f;    // seconds
    Vec3 velocity{0, 1.5f, 0};
    float spread = 0.3f;      // random speed in every direction, metres per second
    float radius = 0.6f;      // of the emission disc, metres
    float gravity = 0;        // metres per second squared, downward
    float startSize = 0.18f;
    float endSize = 0.04f;
    Color startColor{1.0f, 0.85f, 0.3f, 1.0f};
    Color endColor{1.0f, 0.5f, 0.1f, 0.0f};
    bool additive = true;
    int maxParticles = 256;   // births beyond this are skipped until some die
    int seed = 1;             // the same seed gives the same sparks in every run

    static void Describe(TypeBuilder<ParticleEffect>& t);

    // ---- operations
    // Starts emitting (this object's effect, and its children's when withChildren is set).
    void Play(bool withChildren = false);
    // Stops emitting; live particles fade out over the rest of their lives.
    void Stop(bool withChildren = false);
    // Drops every live particle at once (emission goes on if it was on).
    void Clear();
    // Births count particles now, whether or not the effect is emitting.
    void Emit(int count);

    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    // Drawn: alive, enabled and on a shown object.
    bool drawn() const { return isActiveAndEnabled() && !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Every effect on the object (and below it, with withChildren), whether or not the object
    // itself carries one: "stop the checkpoint's sparks, with those of its children".
    static void PlayOn(Object& object, bool withChildren);
    static void StopOn(Object& object, bool withChildren);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    // In the renderer's draw list while enabled on a shown object.
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class>
    friend class DrawSet;
    int drawSlot_ = -1;

    void Birth();
    void Age(Particle& p, float dt) const;

    std::vector<Particle> particles_;
    std::mt19937 random_;
    float owed_ = 0;  // fractional births carried to the next frame
    bool emitting_ = false;
    bool seeded_ = false;
    bool told_ = false;  // Play or Stop came before the start, and wins over playOnStart
};

// Registers ParticleEffect.
void RegisterFxComponents(ComponentRegistry& registry);

} // namespace pt
