#include "engine/content/EngineComponents.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"

namespace pt {

// Each service registers its components here; the declarations sit beside their classes.
void RegisterEngineComponents(ComponentRegistry& registry) {
    (void)registry;
    RegisterAnimComponents(registry); RegisterAudioComponents(registry);
}

} // namespace pt
