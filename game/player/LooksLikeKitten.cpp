/*
 * Copies the kitten's looks onto this object's model at the first update, then idles behind a
 * flag.
 */
#include "game/player/LooksLikeKitten.hpp"

#include "engine/render/ModelRenderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void LooksLikeKitten::Describe(TypeBuilder<LooksLikeKitten>& t) { t.Field("Kitten", &LooksLikeKitten::Kitten); }

void LooksLikeKitten::OnUpdate() {
    if (dressed_) return;
    // Set before the lookups, so a failed one is not tried again in later frames.
    dressed_ = true;
    auto* kitten = Kitten ? Kitten->Get<ModelRenderer>() : nullptr;
    auto* self = object().Get<ModelRenderer>();
    // Both renderers are needed; when both are missing, the message names this object's own.
    if (!kitten || !self) {
        ReportOnce(log(), "LooksLikeKitten on '" + object().Path() + "': " +
                              (!self ? "its object has no model renderer" : "Kitten names no model renderer"));
        return;
    }
    WearTheKittensLooks(*kitten, *self);
}

} // namespace pt
