/*
 * Reads the three chosen ids from the store, applies coat, socks and hat to the kitten's scene
 * objects, then shows the kitten and hands its model to the input and animation components. Each
 * look is looked up separately, so a bad id or a missing model costs that look alone and the start
 * still runs to its end.
 */
#include "game/player/PlayerActive.hpp"

#include <string>

#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerInputControllerC.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

void PlayerSockObject::Describe(TypeBuilder<PlayerSockObject>& t) {
    t.Field("PlayerSockItems", &PlayerSockObject::PlayerSockItems);
}

void PlayerActive::Describe(TypeBuilder<PlayerActive>& t) {
    t.Field("Player", &PlayerActive::Player);
    t.Field("activeplayer", &PlayerActive::activeplayer);
    t.Field("PlayerModel", &PlayerActive::PlayerModel);
    t.Field("PlayerMaterial", &PlayerActive::PlayerMaterial);
    t.Field("playersock", &PlayerActive::playersock);
    t.Field("PlayerHat", &PlayerActive::PlayerHat);
    t.Field("ID", &PlayerActive::ID);
    t.Field("HatNo", &PlayerActive::HatNo);
    t.Field("SockNo", &PlayerActive::SockNo);
    t.Op("ChangePlayerModel", &PlayerActive::ChangePlayerModel);
}

namespace {

// An id the content has no entry for (a store from another version of the shop, a damaged one)
// is named on the log and that one look is skipped; the rest of the dressing goes ahead.
template <class T>
T* Pick(std::vector<T>& list, int index, const char* listName, const Component& self) {
    // The sign is tested first because a negative index cast to size_t becomes a huge number. With
    // three entries, 0 to 2 give a pointer into the list, while -1 and 3 are logged and give null.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
    self.log().Error("PlayerActive on '" + self.object().Path() + "': " + listName + " has no entry " +
                     std::to_string(index) + " (it has " + std::to_string(list.size()) + ")");
    return nullptr;
}

}  // namespace

void PlayerActive::OnStart() {
    ProgressStore store(scene().store());
    // Slot 0 holds the coat, 1 the hat and 2 the socks; the values read replace whatever the
    // fields held before.
    ID = store.ReadInt(StoreKeys::SelectedObject(0));
    HatNo = store.ReadInt(StoreKeys::SelectedObject(1));
    SockNo = store.ReadInt(StoreKeys::SelectedObject(2));

    Object* model = PlayerModel.empty() ? nullptr : PlayerModel[0].Get();
    if (!model) log().Error("PlayerActive on '" + object().Path() + "': PlayerModel[0] names no object");

    if (model) {
        // Tested before the material is picked, so a model that cannot wear a coat logs that one
        // error and the id is not looked up.
        if (!HasKittenCoat(*model)) {
            log().Error("PlayerActive on '" + object().Path() + "': the model '" + model->Path() +
                        "' has no model renderer and no mesh renderer on child " + std::to_string(kBodyChild) + " (the body)");
        } else if (MaterialRef* material = Pick(PlayerMaterial, ID, "PlayerMaterial", *this)) {
            SetKittenCoat(*model, *material);
        }
    }
    // A set may have any number of pieces, and empty slots in it are passed over.
    if (PlayerSockObject* socks = Pick(playersock, SockNo, "playersock", *this))
        for (ObjectHandle& piece : socks->PlayerSockItems)
            if (piece) piece->Show();
    // Two separate checks: the pointer is null when the id has no entry, while an entry that
    // exists may still hold an empty handle, which shows nothing and logs nothing.
    if (ObjectHandle* hat = Pick(PlayerHat, HatNo, "PlayerHat", *this))
        if (*hat) (*hat)->Show();

    // Comes after the dressing, so a kitten hidden until now appears with its looks already on.
    if (Player) Player->Show();
    activeplayer = model;
    ChangePlayerModel();
}

// Uses element 0 whatever ID is, since the id selects a coat and not a model. Either component may
// be absent from the kitten; the other still gets the model.
void PlayerActive::ChangePlayerModel() {
    if (!Player || PlayerModel.empty()) return;
    ObjectHandle model = PlayerModel[0];
    if (auto* input = Player->Get<PlayerInputControllerC>()) input->mainModel = model;
    if (auto* anim = Player->Get<PlayerAnimationC>()) anim->mainModel = model;
}

} // namespace pt
