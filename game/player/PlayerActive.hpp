#pragma once
// Dresses the kitten when the level starts, from the looks chosen in the shop: the coat on the
// model (its model renderer's coat region, or a built kitten's body, child 6), the chosen hat and the pieces of the chosen sock
// set. Then it shows the kitten and points its input and animation components at the model.
// The scene keeps every hat and sock piece hidden; only the chosen ones are shown here.
//
// Sits on the level controller's object; the controller reaches the kitten through `Player`.
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "game/player/PlayerLookups.hpp"
#include "game/player/PlayerSockObject.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class PlayerActive : public Component {
public:
    // The body renderer's place among the model's children.
    static constexpr size_t kBodyChild = kKittenBodyChild;

    ObjectHandle Player;                      // the kitten's root
    ObjectHandle activeplayer;                // the model in use, set at start
    std::vector<ObjectHandle> PlayerModel;    // the kitten's model; element 0 is the one used
    std::vector<MaterialRef> PlayerMaterial;  // body textures by texture id
    std::vector<PlayerSockObject> playersock; // sock sets by sock id

private:
    std::vector<ObjectHandle> PlayerHat;      // hats by hat id (content fills it in)

public:
    int ID = 0;      // chosen body texture
    int HatNo = 0;   // chosen hat
    int SockNo = 0;  // chosen sock set

    static void Describe(TypeBuilder<PlayerActive>& t);

    void OnStart() override;

    Object* ActivePlayer() const { return activeplayer.Get(); }
    void ChangePlayerModel();
};

} // namespace pt
