/*
 * Passes one registry by reference through the eight service registration functions in turn and
 * keeps no state of its own, so a service added to the engine needs both its header included here
 * and its call added to the list.
 */
#include "engine/content/EngineComponents.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/fx/ParticleEffect.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/RenderComponents.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

// Each service registers its components here; the declarations sit beside their classes.
void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterAnimComponents(registry);
    RegisterAudioComponents(registry);
    RegisterFxComponents(registry);
    RegisterInputComponents(registry);
    RegisterNavComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
}

} // namespace pt
