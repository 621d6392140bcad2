/*
 * Schedules one call at start that plays the sound and then enables the target's mesh renderer.
 */
#include "game/player/OnMesh.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void OnMesh::Describe(TypeBuilder<OnMesh>& t) {
    t.Field("Target", &OnMesh::Target);
    t.Field("MeshOnSound", &OnMesh::MeshOnSound);
    t.Field("WaitTime", &OnMesh::WaitTime);
    t.Op("OnTargetMesh", &OnMesh::OnTargetMesh);
}

void OnMesh::OnStart() { Invoke(&OnMesh::OnTargetMesh, WaitTime); }

void OnMesh::OnTargetMesh() {
    // Played before the target is checked, so the sound does not depend on there being a mesh to
    // reveal.
    if (auto* speaker = RequireSibling<AudioSource>(*this, "OnMesh")) speaker->PlayOneShot(MeshOnSound, 1);
    MeshRenderer* mesh = Target ? Target->Get<MeshRenderer>() : nullptr;
    if (!mesh) {
        log().Error("OnMesh on '" + object().Path() + "': Target has no mesh renderer to reveal");
        return;
    }
    // Only the renderer is switched on; the active state of the Target object is left alone.
    mesh->SetEnabled(true);
}

} // namespace pt
