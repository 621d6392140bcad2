/*
 * Runs the shop, where textures, hats and socks are browsed, bought and selected on a preview
 * kitten. WhatType names the active category, CurrentObject is the browsed item in it, and
 * SelectedObject holds the chosen index of each category in the order texture, hat, socks.
 * Ownership and the balance are read from the store whenever they are needed. Browsing, buying and
 * the tabs finish in Refresh, which redraws the controls from this state, so the state has to
 * change first. OnCreate brings SelectedObject to three slots before OnStart indexes it.
 */
#include "game/menus/InAppPurchase.hpp"

#include <string>

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/ChoseObjType.hpp"
#include "game/player/PlayerLookups.hpp"

namespace pt {

// Set in OnCreate and cleared in OnRemove. The tabs reach the shop through it, and a shop created
// later takes it over.
InAppPurchase* InAppPurchase::instance = nullptr;

void InAppPurchase::Describe(TypeBuilder<InAppPurchase>& t) {
    t.Field("MainCamera", &InAppPurchase::MainCamera);
    t.Field("MainCanvas", &InAppPurchase::MainCanvas);
    t.Field("MainPlayer", &InAppPurchase::MainPlayer);
    t.Field("Player", &InAppPurchase::Player);
    t.Field("PlayerMaterial", &InAppPurchase::PlayerMaterial);
    t.Field("PlayerHat", &InAppPurchase::PlayerHat);
    t.Field("PlayerSock", &InAppPurchase::PlayerSock);
    t.Field("CameraPoint", &InAppPurchase::CameraPoint);
    t.Field("PlayerKey", &InAppPurchase::PlayerKey);
    t.Field("HatKey", &InAppPurchase::HatKey);
    t.Field("SockKey", &InAppPurchase::SockKey);
    t.Field("CurrentObject", &InAppPurchase::CurrentObject);
    t.Field("SelectedObject", &InAppPurchase::SelectedObject);
    t.Field("TexturePrice", &InAppPurchase::TexturePrice);
    t.Field("HatPrice", &InAppPurchase::HatPrice);
    t.Field("SockPrice", &InAppPurchase::SockPrice);
    t.Field("WhatType", &InAppPurchase::WhatType);
    t.Field("PriceText", &InAppPurchase::PriceText);
    t.Field("TotalCoinsText", &InAppPurchase::TotalCoinsText);
    t.Field("StatuPanel", &InAppPurchase::StatuPanel);
    t.Field("UnlockButton", &InAppPurchase::UnlockButton);
    t.Field("PlayButton", &InAppPurchase::PlayButton);
    t.Field("SelectButton", &InAppPurchase::SelectButton);
    t.Field("WatchVideoPopup", &InAppPurchase::WatchVideoPopup);
    t.Field("Tabs", &InAppPurchase::Tabs);
    t.Field("PriceCaption", &InAppPurchase::PriceCaption);
    t.Field("BackArrow", &InAppPurchase::BackArrow);
    t.Field("NextArrow", &InAppPurchase::NextArrow);
    t.Field("ItemCounter", &InAppPurchase::ItemCounter);
    t.Op("NextButton", &InAppPurchase::NextButton);
    t.Op("BackButton", &InAppPurchase::BackButton);
    t.Op("f_UnlockButton", &InAppPurchase::f_UnlockButton);
    t.Op("f_SelectButton", &InAppPurchase::f_SelectButton);
    t.Op("f_PlayButton", &InAppPurchase::f_PlayButton);
    t.Op("f_MenuButton", &InAppPurchase::f_MenuButton);
    t.Op("Reset", &InAppPurchase::Reset);
    t.Op("TexturePlayer", &InAppPurchase::TexturePlayer);
    t.Op("HatPlayer", &InAppPurchase::HatPlayer);
    t.Op("SockPlayer", &InAppPurchase::SockPlayer);
    t.Op("CallInStart", &InAppPurchase::CallInStart);
}

namespace {

// Guards the item, key and price lists before they are indexed. Negative indexes and an index
// equal to the size are refused, so an empty list accepts none.
bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Switches the whole object on or off, not just the component; an unset reference is skipped.
template <class T>
void SetShown(const Ref<T>& ref, bool shown) {
    if (ref) ref->object().SetActive(shown);
}

}  // namespace

std::string InAppPurchase::Where() const { return "InAppPurchase on '" + object().Path() + "': "; }

void InAppPurchase::OnCreate() {
    instance = this;
    log().Info("WhatType");

    // Only indices are stored, so a category whose lists disagree would sell one item and dress
    // the kitten in another; the layout is checked once, when the shop is made.
    auto check = [&](const char* items, size_t count, const char* keys, size_t keyCount, const char* prices,
                     size_t priceCount) {
        // Keys and prices are each compared with the item count, so 5 items with 5 keys and 4
        // prices are reported. The shop still opens, and the range checks in the methods below
        // handle an item that lacks a key or a price.
        if (keyCount != count || priceCount != count)
            log().Error(Where() + items + " has " + std::to_string(count) + " items, " + keys + " " +
                        std::to_string(keyCount) + " keys and " + prices + " " + std::to_string(priceCount) +
                        " prices: they must match");
    };
    check("PlayerMaterial", PlayerMaterial.size(), "PlayerKey", PlayerKey.size(), "TexturePrice", TexturePrice.size());
    check("PlayerHat", PlayerHat.size(), "HatKey", HatKey.size(), "HatPrice", HatPrice.size());
    check("PlayerSock", PlayerSock.size(), "SockKey", SockKey.size(), "SockPrice", SockPrice.size());
    if (SelectedObject.size() != 3) {
        log().Error(Where() + "SelectedObject has " + std::to_string(SelectedObject.size()) +
                    " slots; it needs 3 (texture, hat, socks)");
        // The slots are indexed without a range check from here on, so the size is forced to 3:
        // missing slots become 0 and extra ones are dropped.
        SelectedObject.resize(3, 0);
    }
    if (!MainPlayer) log().Error(Where() + "MainPlayer is not set");
    else if (!HasKittenCoat(*MainPlayer))
        log().Error(Where() + "the preview '" + MainPlayer->Path() + "' has no model renderer and no mesh renderer on child " +
                    std::to_string(kBodyChild) + " (the body)");
}

void InAppPurchase::OnStart() {
    ProgressStore store(scene().store());
    ShowBalance();
    if (MainPlayer) MainPlayer->Show();
    // The first item of each category is free and owned from the first visit on.
    for (const auto* keys : {&PlayerKey, &HatKey, &SockKey})
        if (!keys->empty()) store.WriteInt((*keys)[0], 1);
    WhatType = std::string(ObjectTypeName(ObjectType::Texture));
    // Has to come before the browsing index is placed, since it loads the saved selections that
    // index starts from.
    CallInStart();
    // Browsing starts on the texture the kitten wears, as the texture tab places it, so the price,
    // the buttons and the next item all belong to what the preview shows. (Left at its editor
    // value, the index would point at another texture: select would pick one the player does not
    // see and next would skip one.)
    int worn = SelectedObject[0];
    // With 6 textures a saved 4 starts browsing at 4, while a saved 9 or -1 starts at 0.
    CurrentObject = InRange(worn, PlayerMaterial.size()) ? worn : 0;
    TexturePlayer();
    log().Info(WhatType);
}

void InAppPurchase::OnRemove() {
    // Clears the pointer only while it is still this shop's, so removing an old shop after a new
    // one was created leaves the new one reachable.
    if (instance == this) instance = nullptr;
}

// Loads the three saved indexes into SelectedObject and dresses the preview in them. The slot
// number doubles as the ObjectType value, so reordering that enum would mix up the saved looks. An
// index outside its list is logged but kept, and the preview calls at the end ignore it.
void InAppPurchase::CallInStart() {
    ProgressStore store(scene().store());
    for (int slot = 0; slot < 3; ++slot) {
        SelectedObject[static_cast<size_t>(slot)] = store.ReadInt(StoreKeys::SelectedObject(slot));
        auto type = static_cast<ObjectType>(slot);
        int chosen = SelectedObject[static_cast<size_t>(slot)];
        if (!InRange(chosen, static_cast<size_t>(ItemCount(type))))
            log().Error(Where() + std::string(StoreKeys::SelectedObject(slot)) + " holds " + std::to_string(chosen) +
                        ", but the shop has " + std::to_string(ItemCount(type)) + " items of type " +
                        std::string(ObjectTypeName(type)) + "; that look is left as it is");
    }
    SetPreviewBody(SelectedObject[0]);
    ShowItem(ObjectType::Hat, SelectedObject[1], true);
    ShowItem(ObjectType::Sock, SelectedObject[2], true);
}

// ---- browsing

void InAppPurchase::NextButton() {
    if (auto type = ActiveType()) Browse(*type, +1);
}

void InAppPurchase::BackButton() {
    if (auto type = ActiveType()) Browse(*type, -1);
}

// Moves CurrentObject by one and changes the preview to match. Nothing is stored, so the saved
// selection stands until f_SelectButton. With 5 items, next stops at 4 and back at 0; with an
// empty list the upper limit is -1, so next returns at once too.
void InAppPurchase::Browse(ObjectType type, int step) {
    // No wrap-around at either end.
    if (step > 0 && CurrentObject >= ItemCount(type) - 1) return;
    if (step < 0 && CurrentObject <= 0) return;
    int previous = CurrentObject;
    CurrentObject += step;
    if (type == ObjectType::Texture) {
        // A texture overwrites the last one on the same body. Hats and socks are separate objects,
        // so there the previous item has to be switched off as well.
        SetPreviewBody(CurrentObject);
    } else {
        ShowItem(type, CurrentObject, true);
        ShowItem(type, previous, false);
    }
    Refresh(type);
}

void InAppPurchase::TexturePlayer() { Refresh(ObjectType::Texture); }
void InAppPurchase::HatPlayer() { Refresh(ObjectType::Hat); }
void InAppPurchase::SockPlayer() { Refresh(ObjectType::Sock); }

// Each step reads the current index, selection and store afresh, so one call after a change brings
// all the controls into line.
void InAppPurchase::Refresh(ObjectType type) {
    ShowButtons(type);
    ShowPriceLine(type);
    ShowPlace(type);
}

void InAppPurchase::ShowPlace(ObjectType type) {
    const int n = ItemCount(type);
    // An arrow that would do nothing says so by fading, rather than swallowing a tap.
    if (BackArrow) BackArrow->interactable = CurrentObject > 0;
    // The last index is n - 1: at index 3 of 4 items the next arrow fades and the counter reads "4
    // of 4".
    if (NextArrow) NextArrow->interactable = CurrentObject < n - 1;
    if (ItemCounter) ItemCounter->text = std::to_string(CurrentObject + 1) + " of " + std::to_string(n);
}

void InAppPurchase::ShowButtons(ObjectType type) {
    // The player can go on to the selector only while the browsed item is owned. The item the
    // kitten already wears has nothing left to select: its price line says "Selected" instead.
    bool owned = Owns(type, CurrentObject);
    // An item not owned shows unlock alone, even if it is the stored selection. An owned one shows
    // play, and also select when it is not the one worn.
    SetShown(UnlockButton, !owned);
    SetShown(PlayButton, owned);
    SetShown(SelectButton, owned && !Wears(type, CurrentObject));
}

void InAppPurchase::ShowPriceLine(ObjectType type) {
    std::string line = PriceLine(type, CurrentObject);
    // An item without a price keeps the line as it was (the list check at creation said why).
    if (PriceText && !line.empty()) PriceText->text = line;
    // The caption goes with a price, so it is hidden when the line is kOwned or kSelected.
    if (PriceCaption) PriceCaption->SetActive(line != kOwned && line != kSelected);
    std::optional<ObjectType> active = ActiveType();
    // Each set tab is told, not just the active one, so that the tab that was active before loses
    // its mark. With no active category they are all drawn plain.
    for (Ref<ChoseObjType>& tab : Tabs)
        if (tab) tab->ShowActive(active && tab->objType == *active);
}

// Compares indexes only. A stored selection may be an item that is not owned, so the callers here
// test Owns first.
bool InAppPurchase::Wears(ObjectType type, int index) const {
    return SelectedObject[static_cast<size_t>(type)] == index;
}

// Ownership is tested first, so an owned item gets its word even if it has no price. Otherwise a
// price of 500 gives "500", and an item outside the price list gives an empty string, which
// ShowPriceLine takes as "keep the old text".
std::string InAppPurchase::PriceLine(ObjectType type, int index) const {
    if (Owns(type, index)) return Wears(type, index) ? kSelected : kOwned;
    const std::vector<int>& prices = PricesOf(type);
    if (!InRange(index, prices.size())) return {};
    return std::to_string(prices[static_cast<size_t>(index)]);
}

// ---- buying, selecting, leaving

void InAppPurchase::f_UnlockButton() {
    auto type = ActiveType();
    if (!type) return;
    const std::vector<int>& prices = PricesOf(*type);
    const std::vector<std::string>& keys = KeysOf(*type);
    // Both lists are checked before any write, so coins are not taken for an item that has no key
    // to record it under.
    if (!InRange(CurrentObject, prices.size()) || !InRange(CurrentObject, keys.size())) {
        log().Error(Where() + "item " + std::to_string(CurrentObject) + " of type " + WhatType +
                    " has no price or key; nothing is bought");
        return;
    }
    ProgressStore store(scene().store());
    int price = prices[static_cast<size_t>(CurrentObject)];
    // A balance equal to the price is enough; the balance never goes below 0.
    if (price > store.ReadInt(StoreKeys::TotalMoney)) {
        SetShown(WatchVideoPopup, true);
        // Keeps the shop's own controls from responding while the popup is up.
        if (MainCanvas) MainCanvas->interactable = false;
        log().Info("Not Enough Coins");
        return;
    }
    // The value 1 under the item's key is what Owns looks for, so the refresh below already sees
    // the item as owned.
    store.WriteInt(keys[static_cast<size_t>(CurrentObject)], 1);
    // The check above guarantees the price is no more than the balance: 500 coins and a price of
    // 300 leave 200, and 300 coins leave 0.
    store.WriteInt(StoreKeys::TotalMoney, store.ReadInt(StoreKeys::TotalMoney) - price);
    ShowBalance();
    // Owned now: play, and select unless it is already the one worn (a selection stored before
    // the item was bought).
    Refresh(*type);
}

void InAppPurchase::f_SelectButton() {
    auto type = ActiveType();
    if (!type) {
        // Without an active category there is no list to select from, so the button is only put
        // away.
        SetShown(SelectButton, false);
        return;
    }
    const std::vector<std::string>& keys = KeysOf(*type);
    if (!InRange(CurrentObject, keys.size())) {
        // The level would dress the kitten in an item the shop cannot name.
        log().Error(Where() + "item " + std::to_string(CurrentObject) + " of type " + WhatType +
                    " has no key; nothing is selected");
        return;
    }
    ProgressStore store(scene().store());
    store.WriteInt(keys[static_cast<size_t>(CurrentObject)], 1);
    int slot = static_cast<int>(*type);
    // The copy in memory has to change along with the store, because Wears reads this copy when
    // the price line is redrawn below.
    SelectedObject[static_cast<size_t>(slot)] = CurrentObject;
    store.WriteInt(StoreKeys::SelectedObject(slot), CurrentObject);
    SetShown(SelectButton, false);
    // Redrawing this line is enough: CurrentObject has not moved, so the arrows and counter still
    // hold, and the select button was hidden just above.
    ShowPriceLine(*type);
}

void InAppPurchase::OnUpdate() {
    if (scene().input().GetKeyDown(Key::Back)) f_MenuButton();
}

void InAppPurchase::f_MenuButton() { scene().Load("MainMenu"); }

void InAppPurchase::f_PlayButton() {
    ProgressStore store(scene().store());
    store.WriteInt(StoreKeys::ActivePlayer, CurrentObject);
    // A stored FreeMode other than 0 skips the level selector and goes straight to the loading
    // screen.
    scene().Load(store.ReadInt(StoreKeys::FreeMode) != 0 ? "Loading" : "LevelSelector");
}

// Clears the whole store, not only the shop's keys, so level progress goes too. The coins are
// written after the clearing, which would otherwise wipe them, and loading the shop again lets
// OnStart mark each category's first item as owned.
void InAppPurchase::Reset() {
    ProgressStore store(scene().store());
    store.ClearAll();
    store.WriteInt(StoreKeys::TotalMoney, 20000);
    scene().Load("Inapp");
}

// ---- the preview and the lists

int InAppPurchase::ItemCount(ObjectType type) const {
    switch (type) {
    case ObjectType::Texture: return static_cast<int>(PlayerMaterial.size());
    case ObjectType::Hat: return static_cast<int>(PlayerHat.size());
    case ObjectType::Sock: return static_cast<int>(PlayerSock.size());
    }
    // Reached only by a value outside the enum; a count of 0 then makes any index out of range.
    return 0;
}

const std::vector<std::string>& InAppPurchase::KeysOf(ObjectType type) const {
    switch (type) {
    case ObjectType::Hat: return HatKey;
    case ObjectType::Sock: return SockKey;
    case ObjectType::Texture: break;
    }
    // Textures leave the switch by break and end here, as would a value outside the enum, so the
    // returned reference always names a real list.
    return PlayerKey;
}

const std::vector<int>& InAppPurchase::PricesOf(ObjectType type) const {
    switch (type) {
    case ObjectType::Hat: return HatPrice;
    case ObjectType::Sock: return SockPrice;
    case ObjectType::Texture: break;
    }
    // Falls back to textures just as KeysOf does, so an index is looked up in the keys and prices
    // of the same category.
    return TexturePrice;
}

// Owned means that the store holds exactly 1 under the item's key. An index without a key counts
// as not owned. Nothing is cached, so a purchase counts from the next call.
bool InAppPurchase::Owns(ObjectType type, int index) const {
    const std::vector<std::string>& keys = KeysOf(type);
    if (!InRange(index, keys.size())) return false;
    return ProgressStore(scene().store()).ReadInt(keys[static_cast<size_t>(index)]) == 1;
}

void InAppPurchase::SetPreviewBody(int index) {
    // A bad index leaves the coat as it was, which is how an invalid saved texture passes through
    // CallInStart.
    if (!MainPlayer || !InRange(index, PlayerMaterial.size())) return;
    SetKittenCoat(*MainPlayer, PlayerMaterial[static_cast<size_t>(index)]);
}

// Does nothing for textures or for an index outside the list, which lets the tabs pass a
// CurrentObject left over from another category. One sock item is a set of pieces that are
// switched together, with unset pieces skipped.
void InAppPurchase::ShowItem(ObjectType type, int index, bool shown) {
    if (type == ObjectType::Hat && InRange(index, PlayerHat.size())) {
        if (ObjectHandle& hat = PlayerHat[static_cast<size_t>(index)]) hat->SetActive(shown);
    } else if (type == ObjectType::Sock && InRange(index, PlayerSock.size())) {
        for (ObjectHandle& piece : PlayerSock[static_cast<size_t>(index)].PlayerSockItems)
            if (piece) piece->SetActive(shown);
    }
}

// Takes the figure from the store, so after a purchase it has to be called once the new balance is
// written.
void InAppPurchase::ShowBalance() {
    if (TotalCoinsText) TotalCoinsText->text = std::to_string(ProgressStore(scene().store()).ReadInt(StoreKeys::TotalMoney));
}

} // namespace pt
