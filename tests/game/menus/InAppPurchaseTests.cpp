// The shop against content and stores it cannot trust: lists of one category that disagree, a
// selection list without three slots, a preview without its body, a stored selection from another
// shop, a tab without a shop, and the operations before the shop has a category.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/MeshRenderer.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/ChoseObjType.hpp"
#include "game/menus/InAppPurchase.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// A preview with its body on child 6 and three hats; each test adds or replaces shop fields.
std::string ShopScene(const std::string& moreFields, const std::string& mainPlayer) {
    // The Body object is at index 6 of the preview's children, where the shop looks for it, so the
    // six empty objects before it must stay. The extra fields are pasted after HatKey inside the
    // shop component and must begin with a comma. The tab's objType 1 is the hat category.
    return R"({"objects": [
        {"name": "Model", "children": [{"name": "C0"}, {"name": "C1"}, {"name": "C2"}, {"name": "C3"},
            {"name": "C4"}, {"name": "C5"}, {"name": "Body", "components": [{"type": "MeshRenderer", "material": "a"}]},
            {"name": "Hat0", "active": false}, {"name": "Hat1", "active": false}, {"name": "Hat2", "active": false}]},
        {"name": "Select", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "Tab", "components": [{"type": "ChoseObjType", "objType": 1}]},
        {"name": "Shop", "components": [{"type": "InAppPurchase", "MainPlayer": ")" + mainPlayer + R"(", "SelectButton": "Select",
            "PlayerMaterial": ["a", "b"], "PlayerKey": ["T0", "T1"], "TexturePrice": [0, 10],
            "PlayerHat": ["Model/Hat0", "Model/Hat1", "Model/Hat2"], "HatKey": ["H0", "H1", "H2"])" +
           moreFields + "}]}]}";
}

// The world exists from construction but the scene is loaded only by Open, so a test can put money
// or selections in the store before the shop reads them.
class InAppPurchaseContent : public ::testing::Test {
protected:
    InAppPurchaseContent() {
        // The two body textures the preview wears.
        content_.Write("materials/a.json", R"({"color": "#d08040"})");
        content_.Write("materials/b.json", R"({"color": "#404040"})");
        w_ = std::make_unique<test::World>(content_.path());
    }
    // The assert returns from this helper only, not from the test that called it. The shop
    // accessor dereferences the same pointer, so it may be used only after Open has found a shop.
    void Open(const std::string& moreFields, const std::string& mainPlayer = "Model") {
        content_.Write("scenes/Shop.json", ShopScene(moreFields, mainPlayer));
        w().Load("Shop");
        w().Frames(1);
        ASSERT_NE(InAppPurchase::instance, nullptr);
    }
    test::World& w() { return *w_; }
    InAppPurchase& shop() { return *InAppPurchase::instance; }
    ProgressStore store() { return ProgressStore(w()->store()); }
    std::string Body() { return w()->Find("Model/Body")->Get<MeshRenderer>()->material().name; }
    bool Shown(const char* path) { return w()->Find(path)->activeInHierarchy(); }

    test::ContentFolder content_;
    std::unique_ptr<test::World> w_;
};

// HatPrice has two entries for three hats, so item 2 is the first without a price. The tab opens
// the hats at item 1, and one NextButton reaches it. The 100 coins are there so that an empty
// purse cannot be the reason nothing is bought; both the key and the balance must be unchanged.
TEST_F(InAppPurchaseContent, ListsThatDisagreeAreNamedAndBuyingBeyondThemWritesNothing) {
    store().WriteInt(StoreKeys::TotalMoney, 100);
    Open(R"(, "HatPrice": [0, 5])");
    EXPECT_TRUE(w().log().Has("InAppPurchase on 'Shop': PlayerHat has 3 items, HatKey 3 keys and HatPrice 2 prices: "
                              "they must match"));
    EXPECT_FALSE(w().log().HasFragment("PlayerSock")) << "an empty category agrees with itself";
    w()->Find("Tab")->Get<ChoseObjType>()->SelectObject();
    shop().NextButton();  // hat 2, which has no price
    ASSERT_EQ(shop().CurrentObject, 2);
    shop().f_UnlockButton();
    EXPECT_TRUE(w().log().HasFragment("item 2 of type Hat has no price or key; nothing is bought"));
    EXPECT_EQ(store().ReadInt("H2"), 0);
    EXPECT_EQ(store().ReadInt(StoreKeys::TotalMoney), 100);
}

// Hats use slot 1 and the tab opens at item 1, so selecting must put a 1 both in the store and in
// the shop's own list. The size is asserted first because the list is indexed below.
TEST_F(InAppPurchaseContent, ASelectionListWithoutThreeSlotsIsNamedAndGivenThem) {
    Open(R"(, "HatPrice": [0, 5, 5], "SelectedObject": [0, 0])");
    EXPECT_TRUE(w().log().HasFragment("SelectedObject has 2 slots; it needs 3"));
    ASSERT_EQ(shop().SelectedObject.size(), 3u);
    w()->Find("Tab")->Get<ChoseObjType>()->SelectObject();
    shop().f_SelectButton();
    EXPECT_EQ(store().ReadInt(StoreKeys::SelectedObject(1)), 1);
    EXPECT_EQ(shop().SelectedObject[1], 1);
}

// C0 has no children, so there is no child 6 to find. The shop starts on coat 0, and NextButton
// must still move to 1 although no material can be changed.
TEST_F(InAppPurchaseContent, APreviewWithoutItsBodyIsNamed) {
    Open(R"(, "HatPrice": [0, 5, 5])", "Model/C0");
    EXPECT_TRUE(w().log().Has("InAppPurchase on 'Shop': the preview 'Model/C0' has no model renderer and no mesh renderer on child 6 (the body)"));
    shop().NextButton();
    EXPECT_EQ(shop().CurrentObject, 1) << "browsing goes on without a body to dress";
}

// The shop has coats 0 to 1 and hats 0 to 2, so a stored 5 and 9 both point past the end. The
// values are written before Open because the shop reads them as it starts. The preview then keeps
// material "a" with no hat, and the next coat is "b", which shows that browsing really counts from
// 0.
TEST_F(InAppPurchaseContent, AStoredSelectionTheShopDoesNotHaveIsNamedAndLeftOut) {
    store().WriteInt(StoreKeys::SelectedObject(0), 5);
    store().WriteInt(StoreKeys::SelectedObject(1), 9);
    Open(R"(, "HatPrice": [0, 5, 5])");
    EXPECT_TRUE(w().log().HasFragment("SelectedObject[0] holds 5, but the shop has 2 items of type Texture"));
    EXPECT_TRUE(w().log().HasFragment("SelectedObject[1] holds 9, but the shop has 3 items of type Hat"));
    EXPECT_EQ(Body(), "a");
    EXPECT_FALSE(Shown("Model/Hat0"));
    EXPECT_EQ(shop().CurrentObject, 0) << "browsing starts at the first coat";
    shop().NextButton();
    EXPECT_EQ(Body(), "b");
}

// The disabled shop still sets its instance but never picks a category, so WhatType stays "Null".
// CurrentObject 1 is the coat with key T1 and price 10, which 100 coins would pay for; the refusal
// therefore comes from the missing category.
TEST_F(InAppPurchaseContent, BeforeTheShopHasACategoryOnlySelectDoesAnything) {
    Open(R"(, "HatPrice": [0, 5, 5], "enabled": false, "CurrentObject": 1)");
    ASSERT_EQ(shop().WhatType, "Null");
    store().WriteInt(StoreKeys::TotalMoney, 100);
    shop().NextButton();
    shop().BackButton();
    shop().f_UnlockButton();
    EXPECT_EQ(shop().CurrentObject, 1);
    EXPECT_EQ(store().ReadInt("T1"), 0);
    EXPECT_EQ(store().ReadInt(StoreKeys::TotalMoney), 100);
    ASSERT_TRUE(Shown("Select"));
    // Select hides its button even now, but writes none of the three slots.
    shop().f_SelectButton();
    EXPECT_FALSE(Shown("Select"));
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(store().ReadInt(StoreKeys::SelectedObject(slot)), 0);
}

TEST(ChoseObjType, ATabWithoutAShopSaysSo) {
    test::ContentFolder content;
    content.Write("scenes/Tabs.json", R"({"objects": [{"name": "Tab", "components": [{"type": "ChoseObjType"}]}]})");
    test::World w(content.path());
    w.Load("Tabs");
    // The instance is static and outlives a single world, so this makes sure no shop from an
    // earlier test is still registered.
    ASSERT_EQ(InAppPurchase::instance, nullptr);
    w->Find("Tab")->Get<ChoseObjType>()->SelectObject();
    EXPECT_TRUE(w.log().Has("ChoseObjType on 'Tab': there is no shop (InAppPurchase) in this scene"));
}

} // namespace
} // namespace pt
