#pragma once
// A category tab of the shop (texture, hat, socks). Pressing it makes its category the active
// one, puts the other two categories back to their saved look (undoing any browsing there) and
// places the browsing index on its own category's selection. For hats and socks index 0 counts as
// nothing chosen: the tab then opens at item 1.
#include "engine/runtime/Component.hpp"
#include "game/menus/ObjectType.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class InAppPurchase;

class ChoseObjType : public Component {
public:
    ObjectType objType = ObjectType::Texture;

    static void Describe(TypeBuilder<ChoseObjType>& t);

    // The tab's click.
    void SelectObject();

private:
    void SockTab(InAppPurchase& shop);
    void HatTab(InAppPurchase& shop);
    void TextureTab(InAppPurchase& shop);
    // The three restores put one category back to the saved selection when it is owned.
    static void RestoreTexture(InAppPurchase& shop);
    void RestoreItem(InAppPurchase& shop, ObjectType type, const char* ownedLogLine) const;
};

} // namespace pt
