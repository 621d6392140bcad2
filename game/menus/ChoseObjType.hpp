#pragma once
// A category tab of the shop (texture, hat, socks). Pressing it makes its category the active
// one, puts the other two categories back to their saved look (undoing any browsing there) and
// places the browsing index on its own category's selection. For hats and socks index 0 counts as
// nothing chosen: the tab then opens at item 1.
//
// The tab of the active category stands out: the shop marks it (ShowActive) whenever it shows an
// item, so the mark follows the category even when the shop itself changes it (at start).
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "game/menus/ObjectType.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class InAppPurchase;

class ChoseObjType : public Component {
public:
    ObjectType objType = ObjectType::Texture;
    // The tab's own image takes one of these colours; the mark (an underline, optional) is shown
    // on the active tab only.
    Color activeColor = Color::White();
    Color plainColor = Color::White();
    ObjectHandle activeMark;

    static void Describe(TypeBuilder<ChoseObjType>& t);

    // The tab's click.
    void SelectObject();
    // Dresses the tab as the active category's or as a plain one.
    void ShowActive(bool active);

private:
    void SockTab(InAppPurchase& shop);
    void HatTab(InAppPurchase& shop);
    void TextureTab(InAppPurchase& shop);
    // The three restores put one category back to the saved selection when it is owned.
    static void RestoreTexture(InAppPurchase& shop);
    void RestoreItem(InAppPurchase& shop, ObjectType type, const char* ownedLogLine) const;
};

} // namespace pt
