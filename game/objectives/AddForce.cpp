#include "game/objectives/AddForce.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/QuestGame.hpp"

namespace pt {

namespace {
constexpr float kHitVolume = 0.7f;
}

void AddForce::Describe(TypeBuilder<AddForce>& t) {
    t.Field("ScoreRemanings", &AddForce::ScoreRemanings);
    t.Field("ForcePower", &AddForce::ForcePower);
    t.Field("ScoreAdd", &AddForce::ScoreAdd);
}

void AddForce::OnStart() {
    // Contacts start only on dynamic bodies: a target without one could never be hit.
    const Rigidbody* body = object().Get<Rigidbody>();
    if (!body || !body->isDynamic())
        log().Warning("AddForce '" + object().Path() + "': no dynamic physics body, so the kitten can never hit it");
}

void AddForce::OnContactStart(const ContactEvent& e) {
    if (!e.other || e.other->tag != "Player") return;
    // Along the target's own forward, whichever side the kitten came from.
    if (auto* body = object().Get<Rigidbody>()) body->AddForce(Vec3{0, 0, ForcePower}, ForceSpace::Local);
    if (ScoreRemanings) return;
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->object().Get<QuestGame>()->RemaningScore(ScoreAdd);
    gm->Speaker().PlayOneShot(gm->HitSound, kHitVolume);
}

} // namespace pt
