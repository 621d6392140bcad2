#pragma once
// The character shop: a preview kitten dressed item by item in three categories (body texture,
// hat, socks), each item bought with coins once and then selectable. The selection goes to the
// store under "SelectedObject[0..2]", where the level's PlayerActive reads it, so the item lists
// here are in the same order as the kitten's own look lists.
//
// The shop keeps no state of its own across scenes: ownership is one store key per item (the key
// strings come with the content), the balance is "TotalMoney". The category tabs (ChoseObjType)
// reach the shop through its single instance and restore the other categories' saved looks.
//
// The price line names what the browsed item is to the player: its price while it is for sale
// (with the buy button), "Owned" once bought (with the select button), "Selected" for the one the
// kitten wears (no select button: there is nothing left to select); the tab of the active
// category is marked.
//
// Too few coins opens the popup that offers a rewarded video (WatchVideo) and blocks the shop's
// interface until the popup is closed.
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "game/menus/ObjectType.hpp"
#include "game/player/PlayerSockObject.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Button;
class Camera;
class CanvasGroup;
class ChoseObjType;
class Image;
class Text;

class InAppPurchase : public Component {
public:
    // The shop of the running scene; empty before it is made and after it is removed.
    static InAppPurchase* instance;
    // The preview model's child that carries the body renderer, as on the playable kitten.
    static constexpr size_t kBodyChild = 6;

    Ref<Camera> MainCamera;                  // not used
    Ref<CanvasGroup> MainCanvas;             // the shop's interface, blocked while a popup is open
    ObjectHandle MainPlayer;                 // the preview kitten's model
    std::vector<ObjectHandle> Player;        // not used
    std::vector<MaterialRef> PlayerMaterial; // body textures, in the kitten's order
    std::vector<ObjectHandle> PlayerHat;     // hats on the preview, in the kitten's order
    // Sock sets on the preview, in the kitten's order. A set is the kitten's own record (one
    // piece per paw, or none), so the shop lists exactly what PlayerActive lists.
    std::vector<PlayerSockObject> PlayerSock;
    std::vector<ObjectHandle> CameraPoint;   // not used
    std::vector<std::string> PlayerKey;      // ownership keys, one per texture
    std::vector<std::string> HatKey;
    std::vector<std::string> SockKey;
    int CurrentObject = 1;                   // the browsing index within the active category
    std::vector<int> SelectedObject{0, 0, 0};  // the selected item per category slot
    std::vector<int> TexturePrice;           // coins, one per item
    std::vector<int> HatPrice;
    std::vector<int> SockPrice;
    std::string WhatType = "Null";           // the active category by name
    Ref<Text> PriceText;
    Ref<Text> TotalCoinsText;
    std::vector<Ref<Image>> StatuPanel;      // not used
    Ref<Button> UnlockButton;
    Ref<Button> PlayButton;
    Ref<Button> SelectButton;
    Ref<Image> WatchVideoPopup;              // offers a rewarded video for coins
    std::vector<Ref<ChoseObjType>> Tabs;     // the category tabs; the active one is marked
    ObjectHandle PriceCaption;               // shown beside a price, hidden with "Owned"/"Selected"
    // Optional: the browse arrows, faded and not taking taps at the ends of the list (browsing
    // does not wrap), and where the browsed item stands in its list ("2 of 9").
    Ref<Button> BackArrow;
    Ref<Button> NextArrow;
    Ref<Text> ItemCounter;

    // What the price line says for an item: "Selected" for the one worn, "Owned" for another
    // owned one, otherwise its price.
    static constexpr const char* kOwned = "Owned";
    static constexpr const char* kSelected = "Selected";

    static void Describe(TypeBuilder<InAppPurchase>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;
    // The device's back key leaves for the main menu, as the menu button does.
    void OnUpdate() override;

    // Button handlers.
    void NextButton();
    void BackButton();
    void f_UnlockButton();
    void f_SelectButton();
    void f_PlayButton();
    // Back to the main menu, the way the player came.
    void f_MenuButton();
    void Reset();
    // The tabs' refresh of the browsed item: its buttons and its price.
    void TexturePlayer();
    void HatPlayer();
    void SockPlayer();
    // Takes the stored selection and dresses the preview in it.
    void CallInStart();

    // ---- for the tabs
    // The active category; none before the shop starts.
    std::optional<ObjectType> ActiveType() const { return ObjectTypeNamed(WhatType); }
    int ItemCount(ObjectType type) const;
    // The store holds 1 under the item's key; an index outside the key list is not owned.
    bool Owns(ObjectType type, int index) const;
    // The body renderer of the preview shows texture `index` (an index outside the list is skipped).
    void SetPreviewBody(int index);
    // Shows or hides hat or sock set `index` (an index outside the list is skipped; textures have
    // nothing to show or hide).
    void ShowItem(ObjectType type, int index, bool shown);
    std::string PriceLine(ObjectType type, int index) const;
    // Item `index` is the one selected in its category (what the kitten wears).
    bool Wears(ObjectType type, int index) const;

private:
    const std::vector<std::string>& KeysOf(ObjectType type) const;
    const std::vector<int>& PricesOf(ObjectType type) const;
    // The buttons and the price line of the browsed item.
    void Refresh(ObjectType type);
    // Buy for an item for sale; play for an owned one, and select unless it is the one worn.
    void ShowButtons(ObjectType type);
    // The price line of the browsed item and the mark on the active category's tab.
    void ShowPriceLine(ObjectType type);
    void ShowPlace(ObjectType type);
    void Browse(ObjectType type, int step);
    void ShowBalance();
    std::string Where() const;
};

} // namespace pt
