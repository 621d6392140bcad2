#include "game/player/PlayerHealthBehaviour.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "game/level/GameManager.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

namespace {
// Seconds the hurt image shows after a hit: a blink, so a fight of many bites still shows the
// kitten and its surroundings between them.
constexpr float kHurtFlash = 0.25f;
constexpr float kRemovedAfter = 0.2f;  // seconds the dead kitten's object lives on
}  // namespace

void PlayerHealthBehaviour::Describe(TypeBuilder<PlayerHealthBehaviour>& t) {
    t.Field("health", &PlayerHealthBehaviour::health);
    t.Field("MaxHealth", &PlayerHealthBehaviour::MaxHealth);
    t.Field("HealthBar", &PlayerHealthBehaviour::HealthBar);
    t.Field("PlayerHealthBack", &PlayerHealthBehaviour::PlayerHealthBack);
    t.Field("DeathBody", &PlayerHealthBehaviour::DeathBody);
    t.Field("GM", &PlayerHealthBehaviour::GM);
    t.Field("HurtSound", &PlayerHealthBehaviour::HurtSound);
    t.Field("HealthImage", &PlayerHealthBehaviour::HealthImage);
    t.Op("TakeDamage", &PlayerHealthBehaviour::TakeDamage);
    t.Op("OffImage", &PlayerHealthBehaviour::OffImage);
}

// The body left behind is the kitten that fell: it wears the coat, the hat and the socks the
// kitten wore, whatever the shop's choice was, not the looks its template was made with.
void PlayerHealthBehaviour::DressLikeTheKitten(Object* body) const {
    if (!body) return;
    auto* worn = object().GetInChildren<ModelRenderer>();
    auto* bodyModel = body->GetInChildren<ModelRenderer>();
    if (worn && bodyModel) WearTheKittensLooks(*worn, *bodyModel);
}

void PlayerHealthBehaviour::TakeDamage(int damageAmount) {
    if (dead_) return;
    if (HurtSound)
        if (auto* source = RequireSibling<AudioSource>(*this, "PlayerHealthBehaviour")) source->PlayOneShot(HurtSound, 1);
    health -= static_cast<float>(damageAmount);
    if (HealthImage) {
        HealthImage->object().Show();
        Start(OffImage());
    } else {
        ReportOnce(log(), "PlayerHealthBehaviour on '" + object().Path() + "': HealthImage is not set");
    }
    if (PlayerHealthBack) PlayerHealthBack->object().Show();
    if (HealthBar)
        HealthBar->SetFillAmount(health / MaxHealth);
    else
        ReportOnce(log(), "PlayerHealthBehaviour on '" + object().Path() + "': HealthBar is not set");
    if (health <= 0) Die();
}

Routine PlayerHealthBehaviour::OffImage() {
    co_await Seconds(kHurtFlash);
    if (HealthImage) HealthImage->object().Hide();
}

void PlayerHealthBehaviour::Die() {
    dead_ = true;
    // OffImage ends with this object 0.2 s from now; the image's own object ends the last flash
    // instead, so the hurt image does not stay over the failure dialog.
    if (HealthImage) {
        Ref<Image> flash = HealthImage;
        scene().Schedule(flash->object(), kHurtFlash, [flash] {
            if (flash) flash->object().Hide();
        });
    }
    // Only with its background does the bar empty and go: a bar without one stays as the hit left it.
    if (PlayerHealthBack && HealthBar) {
        HealthBar->SetFillAmount(0);
        HealthBar->object().Hide();
    }
    if (DeathBody)
        DressLikeTheKitten(scene().Spawn(DeathBody.name, transform().position(), transform().rotation()));
    else
        ReportOnce(log(), "PlayerHealthBehaviour on '" + object().Path() + "': DeathBody names no template");
    if (GM) {
        // A dead kitten takes no steering: its controls go now, not with the failure dialog.
        if (GM->Player.Get() == &object()) GM->HideCanvas();
        if (GM->MainCamera) GM->MainCamera->object().Hide();
        GM->ShowFailedBox();
    } else {
        ReportOnce(log(), "PlayerHealthBehaviour on '" + object().Path() + "': GM is not set, no failure dialog");
    }
    scene().Remove(&object(), kRemovedAfter);
}

} // namespace pt
