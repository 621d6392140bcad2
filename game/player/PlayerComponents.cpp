/*
 * Ties each of the kitten's component classes, its cameras and the controllers beside them to a
 * text name in the registry the caller passes in, one call per class and with no state kept here.
 */
#include "game/player/PlayerComponents.hpp"

#include "engine/runtime/TypeBuilder.hpp"
#include "game/player/AttackBehaviour.hpp"
#include "game/player/CharacterMotorMovement.hpp"
#include "game/player/LooksLikeKitten.hpp"
#include "game/player/MeleeForward.hpp"
#include "game/player/OnMesh.hpp"
#include "game/player/Patrol.hpp"
#include "game/player/PlayerActive.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "game/player/PlayerMove.hpp"
#include "game/player/RPGCamera.hpp"
#include "game/player/RotateCamera.hpp"

namespace pt {

// Each name repeats its class name exactly. PlayerSockObject has a Describe too but no entry,
// being a plain struct held in PlayerActive's list rather than a Component.
void RegisterPlayerComponents(ComponentRegistry& registry) {
    // When this is the default registry, TypeNameOf finds the name by type, so a missing
    // PlayerMove is logged as "needs a PlayerMove" instead of "needs a required component".
    Register<PlayerMove>(registry, "PlayerMove");
    Register<PlayerInputControllerC>(registry, "PlayerInputControllerC");
    Register<PlayerController>(registry, "PlayerController");
    Register<PlayerAnimationC>(registry, "PlayerAnimationC");
    Register<PlayerActive>(registry, "PlayerActive");
    Register<OnMesh>(registry, "OnMesh");
    Register<LooksLikeKitten>(registry, "LooksLikeKitten");
    Register<RPGCamera>(registry, "RPGCamera");
    Register<RotateCamera>(registry, "RotateCamera");
    Register<Patrol>(registry, "Patrol");
    Register<CharacterMotorMovement>(registry, "CharacterMotorMovement");
    Register<AttackBehaviour>(registry, "AttackBehaviour");
    Register<MeleeForward>(registry, "MeleeForward");
    Register<PlayerHealthBehaviour>(registry, "PlayerHealthBehaviour");
}

} // namespace pt
