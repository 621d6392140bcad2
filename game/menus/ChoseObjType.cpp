/*
 * Switches the shop between textures, hats and socks. A press finds the shop through
 * InAppPurchase::instance and runs the routine for the tab's category, which names the category in
 * WhatType, restores the other two, places CurrentObject and ends in the shop's refresh. WhatType
 * and CurrentObject belong to the shop and are shared by its tabs. The restores have to run before
 * CurrentObject moves, because its old value tells them which browsed item to hide.
 */
#include "game/menus/ChoseObjType.hpp"

#include <string>

#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "game/menus/InAppPurchase.hpp"

namespace pt {

void ChoseObjType::Describe(TypeBuilder<ChoseObjType>& t) {
    t.Field("objType", &ChoseObjType::objType);
    t.Field("activeColor", &ChoseObjType::activeColor);
    t.Field("plainColor", &ChoseObjType::plainColor);
    t.Field("activeMark", &ChoseObjType::activeMark);
    t.Op("SelectObject", &ChoseObjType::SelectObject);
}

void ChoseObjType::ShowActive(bool active) {
    if (Image* image = object().Get<Image>()) image->color = active ? activeColor : plainColor;
    if (activeMark) activeMark->SetActive(active);
}

void ChoseObjType::SelectObject() {
    InAppPurchase* shop = InAppPurchase::instance;
    // The pointer is null before a shop is created and after it is removed, so a press without one
    // is logged and dropped.
    if (!shop) {
        log().Error("ChoseObjType on '" + object().Path() + "': there is no shop (InAppPurchase) in this scene");
        return;
    }
    log().Info(shop->object().name + " (InAppPurchase)");
    // Pressed again on its own category, the tab first puts that category back to its saved look
    // too: the browsing index moves to the selection below, and the preview must move with it.
    if (shop->ActiveType() == objType) {
        if (objType == ObjectType::Texture) RestoreTexture(*shop);
        else RestoreItem(*shop, objType, nullptr);
    }
    switch (objType) {
    case ObjectType::Sock: SockTab(*shop); break;
    case ObjectType::Hat: HatTab(*shop); break;
    case ObjectType::Texture: TextureTab(*shop); break;
    }
}

void ChoseObjType::SockTab(InAppPurchase& shop) {
    shop.WhatType = std::string(ObjectTypeName(ObjectType::Sock));
    RestoreTexture(shop);
    RestoreItem(shop, ObjectType::Hat, "In Sock Change Hat");
    // With 3 saved the tab reopens at sock 3; with 0 saved it hides every sock and previews item
    // 1. That preview is not a selection: SelectedObject stays 0.
    if (shop.SelectedObject[2] != 0) {
        shop.CurrentObject = shop.SelectedObject[2];
    } else {
        log().Info("chose button sock");
        for (int i = 0; i < shop.ItemCount(ObjectType::Sock); ++i) {
            log().Info("chose button sock loop");
            shop.ShowItem(ObjectType::Sock, i, false);
        }
        shop.CurrentObject = 1;
        shop.ShowItem(ObjectType::Sock, 1, true);
    }
    shop.SockPlayer();
}

void ChoseObjType::HatTab(InAppPurchase& shop) {
    shop.WhatType = std::string(ObjectTypeName(ObjectType::Hat));
    RestoreTexture(shop);
    RestoreItem(shop, ObjectType::Sock, "In Hat Change Sock");
    if (shop.SelectedObject[1] != 0) {
        shop.CurrentObject = shop.SelectedObject[1];
    } else {
        for (int i = 0; i < shop.ItemCount(ObjectType::Hat); ++i) shop.ShowItem(ObjectType::Hat, i, false);
        shop.CurrentObject = 1;
        shop.ShowItem(ObjectType::Hat, 1, true);
    }
    shop.HatPlayer();
}

void ChoseObjType::TextureTab(InAppPurchase& shop) {
    shop.WhatType = std::string(ObjectTypeName(ObjectType::Texture));
    RestoreItem(shop, ObjectType::Hat, nullptr);
    RestoreItem(shop, ObjectType::Sock, nullptr);
    if (shop.SelectedObject[0] != 0) {
        shop.CurrentObject = shop.SelectedObject[0];
    } else {
        // Texture 0 is a real look rather than "nothing chosen", so this tab opens at 0 where the
        // other two open at 1.
        shop.CurrentObject = 0;
        shop.SetPreviewBody(0);
    }
    shop.TexturePlayer();
}

void ChoseObjType::RestoreTexture(InAppPurchase& shop) {
    int chosen = shop.SelectedObject[0];
    // Setting a texture replaces the one before it, so there is no browsed item to hide. A
    // selection that is not owned falls back to texture 0.
    shop.SetPreviewBody(shop.Owns(ObjectType::Texture, chosen) ? chosen : 0);
}

void ChoseObjType::RestoreItem(InAppPurchase& shop, ObjectType type, const char* ownedLogLine) const {
    // CurrentObject is still the index the previous tab left, possibly of another category; an
    // index outside this list hides nothing.
    int chosen = shop.SelectedObject[static_cast<size_t>(type)];
    if (shop.Owns(type, chosen)) {
        if (ownedLogLine) log().Info(ownedLogLine);
        shop.ShowItem(type, chosen, true);
        // The comparison keeps the chosen item from being hidden right after it was shown. With 2
        // chosen and 5 browsed, 2 is shown and 5 hidden; with 2 for both, only the show runs.
        if (chosen != shop.CurrentObject) shop.ShowItem(type, shop.CurrentObject, false);
    } else {
        shop.ShowItem(type, shop.CurrentObject, false);
    }
}

} // namespace pt
