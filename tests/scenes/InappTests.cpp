// The real "Inapp" scene: the shop on a fresh store, buying at and below the price, browsing to
// both ends and onto owned and unowned items, selecting and seeing the selection on a later visit,
// the three tabs putting the other categories back, leaving for the selector, the reset, and the
// video offer when coins run short.
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/Device.hpp"
#include "engine/device/ScriptedRewardedVideoNetwork.hpp"
#include "engine/device/ScriptedVideoNetwork.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/WatchVideo.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/ChoseObjType.hpp"
#include "game/menus/InAppPurchase.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/MusicOn.hpp"
#include "game/player/PlayerActive.hpp"
#include "game/player/PlayerLookups.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Root of every preview lookup in these tests. Hats hang below it at "/Head/Hats/<name>" and sock
// pieces at "/<leg>/Sock<set>", so a change in the scene's hierarchy has to be followed here and
// in the helpers that append those tails.
const std::string kModel = "Stage/Turntable/Kitten/Model";
// The position in this list is the item index used everywhere: kCoats[2] is the coat behind the
// key "Texture2" and behind a stored selection of 2 in slot 0. Reordering it would break the
// comparisons with PlayerMaterial and with the body shown.
const std::vector<std::string> kCoats = {"kitten_ginger", "kitten_grey_tabby", "kitten_black",
                                         "kitten_calico", "kitten_spotted", "kitten_siamese",
                                         "kitten_tortoiseshell", "kitten_snow", "kitten_galaxy"};
// "NoHat" is an object like the others, so a bare head reads as {0} in HatsShown. Socks differ:
// set 0 has nothing to show, and SocksShown returns an empty list for it.
const std::vector<std::string> kHats = {"NoHat", "PartyHat", "TopHat", "Beanie", "Crown", "StrawHat", "Bow"};
// One sock piece hangs on each leg, so the length of this list is the 4 that SocksShown takes as a
// complete set.
const std::vector<std::string> kLegs = {"LegFL", "LegFR", "LegBL", "LegBR"};
// The count includes the empty set, so the sets that have objects are Sock1 to Sock4 and loops
// that look for pieces start at 1.
constexpr int kSockSets = 5;  // set 0 has no pieces

// Fixture for all the shop tests. A test writes the progress it needs through store(), calls
// Open() so that the shop starts from that progress, drives the buttons, and then compares three
// things: the stored keys, the objects shown on the kitten, and the texts and buttons on the
// canvas. Keys written after Open() would not describe the state the shop opened in.
class InappScene : public ::testing::Test {
protected:
    // Both scripted networks are installed before any test loads a scene. The raw pointers have to
    // be taken before the moves, which leave v and r null; from then on the device owns the
    // networks and the tests only steer them through video and rewarded.
    InappScene() {
        auto v = std::make_unique<ScriptedVideoNetwork>();
        auto r = std::make_unique<ScriptedRewardedVideoNetwork>();
        video = v.get();
        rewarded = r.get();
        w->device().SetVideoNetwork(std::move(v));
        w->device().SetRewardedVideoNetwork(std::move(r));
    }

    // Makes a new ProgressStore over the world's store on each call, so Read sees what was
    // actually stored and not a value the shop keeps for itself.
    ProgressStore store() { return ProgressStore(w->store()); }
    int Read(std::string_view key) { return store().ReadInt(key); }
    // Loads the scene and runs one frame before anything is read. It has to return void because
    // ASSERT_NE leaves the function with a plain return.
    void Open() {
        w.Load("Inapp");
        w.Frames(1);
        ASSERT_NE(InAppPurchase::instance, nullptr);
    }
    // Looks the instance up on each call instead of keeping it, because loading the scene again,
    // as the reset does, puts another shop in its place. Do not hold the returned reference across
    // a load.
    InAppPurchase& shop() { return *InAppPurchase::instance; }
    // Uses EXPECT_NE since a function with a return value cannot contain ASSERT_NE; the streamed
    // path tells which object was not found. Callers dereference the result at once, so a path
    // passed here must exist in the current scene.
    Object* At(const std::string& path) {
        Object* o = w->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Presses a button from code: its content bindings run as on a real click.
    void Press(const std::string& path) {
        At(path)->Get<Button>()->Click();
        w.Frames(1);
    }
    // Presses the middle of a button on screen, through the UI's hit-testing and canvas groups.
    void Tap(const std::string& path) {
        // The tap lands on the centre of the button's screen rectangle, so the result depends on
        // layout and on whatever else lies over that point. That makes it the choice for tests
        // about blocked canvases and overlapping graphics, where Press would not do.
        w->ui().Tap(At(path)->Get<RectTransform>()->screenRect().center());
        w.Frames(1);
    }
    void Tab(const char* name) { Press(std::string("ShopCanvas/Tabs/") + name); }
    void Next() { Press("ShopCanvas/Next"); }
    void Back() { Press("ShopCanvas/Back"); }

    bool Shown(const std::string& path) { return At(path)->activeInHierarchy(); }
    std::string Body() { return KittenCoatOf(*At(kModel)); }
    // Returns every hat on show instead of the first, so a hat left on by mistake is caught: hat 3
    // worn over a forgotten hat 0 gives {0, 3}, which does not equal the expected {3}.
    std::vector<int> HatsShown() {
        std::vector<int> shown;
        for (size_t i = 0; i < kHats.size(); ++i)
            if (Shown(kModel + "/Head/Hats/" + kHats[i])) shown.push_back(static_cast<int>(i));
        return shown;
    }
    // The sock sets on show; a set is never half shown.
    std::vector<int> SocksShown() {
        std::vector<int> shown;
        // Set 0 is skipped because it has no objects to look up; At would report a failure for
        // "Sock0".
        for (int set = 1; set < kSockSets; ++set) {
            int pieces = 0;
            for (const std::string& leg : kLegs)
                pieces += Shown(kModel + "/" + leg + "/Sock" + std::to_string(set)) ? 1 : 0;
            // With three of four pieces on, the expectation fails and the set is also left out of
            // the result. With all four on, the set's number is added.
            EXPECT_TRUE(pieces == 0 || pieces == 4) << "sock set " << set << " has " << pieces << " pieces shown";
            if (pieces == 4) shown.push_back(set);
        }
        return shown;
    }
    std::string TextOf(const std::string& path) { return At(path)->Get<Text>()->text; }
    std::string Coins() { return TextOf("ShopCanvas/Coins/Value"); }
    std::string Price() { return TextOf("ShopCanvas/Price/Value"); }
    // Buy, play, select: which of the three are shown.
    std::vector<bool> Buttons() {
        // The order here is the order of the values in kOwned, kWorn and kForSale; change them
        // together.
        return {Shown("ShopCanvas/Unlock"), Shown("ShopCanvas/Play"), Shown("ShopCanvas/Select")};
    }
    // Owned but not selected: nothing to buy, while both playing and selecting are offered.
    const std::vector<bool> kOwned{false, true, true};
    const std::vector<bool> kWorn{false, true, false};  // owned and selected: nothing to select
    const std::vector<bool> kForSale{true, false, false};
    // The popups sit on PopupCanvas, apart from ShopCanvas, so the shop's group can be switched
    // off while the offer above it still takes taps.
    bool Blocked() { return !At("ShopCanvas")->Get<CanvasGroup>()->interactable; }

    // With the developer's tools: the store reset is among what these tests press.
    test::World w{test::WorldOptions{.developerTools = true}};
    // Neither pointer owns its network. They stay usable while the device in w keeps the networks
    // it was given in the constructor.
    ScriptedVideoNetwork* video = nullptr;
    ScriptedRewardedVideoNetwork* rewarded = nullptr;
};

TEST_F(InappScene, AFreshStoreOwnsAndWearsItemZeroOfEachCategory) {
    Open();
    // Nothing was written before Open, so these ones come from opening the shop itself: item 0 of
    // each category becomes owned, and item 1 stays at the 0 of an unwritten key.
    for (const char* key : {"Texture0", "Hat0", "Sock0"}) EXPECT_EQ(Read(key), 1) << key;
    for (const char* key : {"Texture1", "Hat1", "Sock1"}) EXPECT_EQ(Read(key), 0) << key;
    EXPECT_EQ(Body(), kCoats[0]);
    EXPECT_EQ(HatsShown(), std::vector<int>{0});
    EXPECT_EQ(SocksShown(), std::vector<int>{});
    EXPECT_TRUE(Shown(kModel));
    EXPECT_EQ(Coins(), "0");
    // Item 0 is both owned and, with no selection stored, the one selected, hence "Selected" and
    // no select button.
    EXPECT_EQ(Price(), "Selected");
    EXPECT_EQ(Buttons(), kWorn);
    EXPECT_EQ(shop().WhatType, "Texture");
    EXPECT_EQ(shop().CurrentObject, 0);
    EXPECT_FALSE(Shown("PopupCanvas/WatchVideoPopup"));
    EXPECT_FALSE(Shown("PopupCanvas/NotAvailPopup"));
    // "WhatType" at creation, then the category the shop opened in.
    ASSERT_TRUE(w.log().Has("WhatType"));
    EXPECT_TRUE(w.log().Has("Texture"));
    w.ExpectNoErrors();
}

// Checks order in two stages: first the shop's lists against the names above and the model's own
// children, then the shop's socks and coats against the lists PlayerActive holds in the yard. A
// stored index of 3 means the same look in both scenes only while these orders agree.
TEST_F(InappScene, TheListsFollowTheKittensOwnOrder) {
    // The store keeps indices only: the level's PlayerActive must read them as the shop wrote them.
    Open();
    EXPECT_EQ(shop().PlayerMaterial.size(), kCoats.size());
    for (size_t i = 0; i < kCoats.size(); ++i) EXPECT_EQ(shop().PlayerMaterial[i].name, kCoats[i]);
    Object* hats = At(kModel + "/Head/Hats");
    ASSERT_EQ(shop().PlayerHat.size(), hats->childCount());
    // Compares the objects themselves, so PlayerHat[i] has to be the i-th child of Hats and not
    // merely a hat with a fitting name.
    for (size_t i = 0; i < hats->childCount(); ++i) EXPECT_EQ(shop().PlayerHat[i].Get(), hats->child(i)) << i;
    ASSERT_EQ(shop().PlayerSock.size(), static_cast<size_t>(kSockSets));
    EXPECT_TRUE(shop().PlayerSock[0].PlayerSockItems.empty());
    // The pieces are noted down as "leg/piece" names before the next load, since the two scenes
    // have separate kitten models and their objects could not be compared directly.
    std::vector<std::vector<std::string>> shopSocks;
    for (auto& set : shop().PlayerSock) {
        // An entry is added even for the empty set 0, which keeps shopSocks[i] in step with set i
        // in the loop at the end.
        shopSocks.emplace_back();
        for (auto& piece : set.PlayerSockItems) shopSocks.back().push_back(piece->parent()->name + "/" + piece->name);
    }
    EXPECT_EQ(shop().PlayerKey.size(), kCoats.size());
    EXPECT_EQ(shop().HatKey.size(), kHats.size());
    EXPECT_EQ(shop().SockKey.size(), static_cast<size_t>(kSockSets));
    EXPECT_EQ(shop().TexturePrice[0], 0);
    EXPECT_EQ(shop().HatPrice[0], 0);
    EXPECT_EQ(shop().SockPrice[0], 0);

    // The kitten's own dressing, in the yard that plays it.
    w.Load("KittenYard");
    auto* dresser = w->FindFirst<PlayerActive>();
    ASSERT_NE(dresser, nullptr);
    ASSERT_EQ(dresser->PlayerMaterial.size(), kCoats.size());
    for (size_t i = 0; i < kCoats.size(); ++i) EXPECT_EQ(dresser->PlayerMaterial[i].name, kCoats[i]);
    ASSERT_EQ(dresser->playersock.size(), shopSocks.size());
    for (size_t i = 0; i < shopSocks.size(); ++i) {
        std::vector<std::string> kitten;
        for (auto& piece : dresser->playersock[i].PlayerSockItems) kitten.push_back(piece->parent()->name + "/" + piece->name);
        // Vector equality also compares the order of the pieces within a set, so the same four
        // legs listed in another order would fail.
        EXPECT_EQ(kitten, shopSocks[i]) << "sock set " << i;
    }
}

// One starting balance and whether it is enough for the first coat. PrintTo makes gtest show the
// case by its name in messages, and being a friend it is found through the argument's type.
struct PurchaseCase {
    const char* name;
    int balance;
    bool bought;
    friend void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }
};

class InappPurchase : public InappScene, public ::testing::WithParamInterface<PurchaseCase> {};

// The three balances surround the price of 300: 300 buys and leaves 0, while 299 and 0 buy nothing
// and must come out unchanged.
TEST_P(InappPurchase, ABalanceEqualToThePriceBuysOneBelowOpensTheVideoOffer) {
    const PurchaseCase& c = GetParam();
    store().WriteInt(StoreKeys::TotalMoney, c.balance);
    Open();
    Next();  // texture 1, for 300
    // Asserted and not just expected, because the balances are chosen around this price and the
    // rest would prove nothing at another one.
    ASSERT_EQ(Price(), "300");
    ASSERT_EQ(Buttons(), kForSale);
    Press("ShopCanvas/Unlock");
    if (c.bought) {
        EXPECT_EQ(Read("Texture1"), 1);
        EXPECT_EQ(Read(StoreKeys::TotalMoney), 0);
        EXPECT_EQ(Coins(), "0");
        EXPECT_EQ(Buttons(), kOwned);
        // Slot 0 still holds coat 0 after the purchase. Ownership and selection are separate keys,
        // which is why the buttons now match kOwned and not kWorn.
        EXPECT_EQ(Read(StoreKeys::SelectedObject(0)), 0) << "buying does not select";
        EXPECT_FALSE(Shown("PopupCanvas/WatchVideoPopup"));
        EXPECT_FALSE(Blocked());
        EXPECT_FALSE(w.log().Has("Not Enough Coins"));
    } else {
        EXPECT_EQ(Read("Texture1"), 0);
        // A refused purchase must leave the stored money, the coin text and the buy button as they
        // were, besides opening the offer and blocking the shop behind it.
        EXPECT_EQ(Read(StoreKeys::TotalMoney), c.balance);
        EXPECT_EQ(Coins(), std::to_string(c.balance));
        EXPECT_EQ(Buttons(), kForSale);
        EXPECT_TRUE(Shown("PopupCanvas/WatchVideoPopup"));
        EXPECT_TRUE(Blocked());
        EXPECT_EQ(w.log().Count("Not Enough Coins"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, InappPurchase,
                         ::testing::Values(PurchaseCase{"EqualToThePrice", 300, true},
                                           PurchaseCase{"OneBelow", 299, false}, PurchaseCase{"Nothing", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the player reads while browsing: which tab stands out and what the price line says.
enum class Step { Open, CoatTab, HatTab, SockTab, Next, Back, Buy, Select, NoThanks };

struct PriceLineStep {
    Step step;
    const char* tab;   // the one tab drawn as active
    const char* line;  // the price line after the step: a price, "Owned" or "Selected"
};

// A script for one visit. The store entries are written first, then the steps run in order, each
// from the state the one before left. The first step has to be Open, as the others need the shop's
// objects.
struct PriceLineCase {
    const char* name;
    std::vector<std::pair<std::string, int>> store;  // written before the first visit
    std::vector<PriceLineStep> steps;
    friend void PrintTo(const PriceLineCase& c, std::ostream* os) { *os << c.name; }
};

// Adds the step runner and the reading of the tabs to the shop fixture, so that each case can be
// written as a table of what the player sees.
class InappPriceLine : public InappScene, public ::testing::WithParamInterface<PriceLineCase> {
protected:
    void Do(Step step) {
        switch (step) {
        case Step::Open: Open(); break;
        // The tabs are tapped on screen: the mark under the active one must not take the press.
        case Step::CoatTab: Tap("ShopCanvas/Tabs/Texture"); break;
        case Step::HatTab: Tap("ShopCanvas/Tabs/Hat"); break;
        case Step::SockTab: Tap("ShopCanvas/Tabs/Sock"); break;
        case Step::Next: Next(); break;
        case Step::Back: Back(); break;
        case Step::Buy: Press("ShopCanvas/Unlock"); break;
        case Step::Select: Press("ShopCanvas/Select"); break;
        case Step::NoThanks: Press("PopupCanvas/WatchVideoPopup/Close"); break;
        }
    }
    // The tabs drawn as active: their own colour turned to the active one and the mark shown.
    std::vector<std::string> ActiveTabs() {
        std::vector<std::string> active;
        for (const char* name : {"Texture", "Hat", "Sock"}) {
            std::string path = std::string("ShopCanvas/Tabs/") + name;
            auto* tab = At(path)->Get<ChoseObjType>();
            Color color = At(path)->Get<Image>()->color;
            bool marked = Shown(path + "/Mark");
            // If the two colours were equal, the colour test on the next line would hold for every
            // tab and could not tell the active one from the rest.
            EXPECT_NE(tab->activeColor, tab->plainColor) << name;
            EXPECT_EQ(color == tab->activeColor, marked) << name << ": its colour and its mark disagree";
            if (marked) active.push_back(name);
        }
        return active;
    }
};

TEST_P(InappPriceLine, TheActiveTabStandsOutAndThePriceLineAndTheButtonsSayPriceOwnedOrSelected) {
    const PriceLineCase& c = GetParam();
    // These writes come before the Open step, so the shop sees them as progress from an earlier
    // session.
    for (const auto& [key, value] : c.store) store().WriteInt(key, value);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const PriceLineStep& s = c.steps[i];
        Do(s.step);
        // Placed after Do because the text reads shop(), which does not exist until the Open step
        // has run. A failure inside the step itself therefore carries no trace line.
        SCOPED_TRACE("step " + std::to_string(i) + ", item " + std::to_string(shop().CurrentObject) + " of " +
                     shop().WhatType);
        EXPECT_EQ(ActiveTabs(), std::vector<std::string>{s.tab});
        EXPECT_EQ(Price(), s.line);
        // The coin beside the line goes with a price only; the buttons go with the line: buy beside
        // a price, select beside "Owned", neither beside "Selected" (play with both of those).
        const std::string line = s.line;
        // Any text other than the two words counts as a price, so the expected coin and buttons
        // are derived from the line alone and the tables need no extra columns.
        bool price = line != "Owned" && line != "Selected";
        EXPECT_EQ(Shown("ShopCanvas/Price/Coin"), price);
        EXPECT_EQ(Buttons(), price ? kForSale : line == "Owned" ? kOwned : kWorn);
    }
    w.ExpectNoErrors();
}

// The cases rest on where a tab opens: on the selected item, or, for hats and socks with selection
// 0, on item 1. In "Fresh" 5000 coins pay 300 for coat 1 and 200 for hat 1, and that hat is bought
// but not selected, so it reads "Owned" at the end. In "SelectedBeforeBought" 1000 coins pay 600
// for hat 3, which the stored selection already names, so it goes straight to "Selected".
INSTANTIATE_TEST_SUITE_P(
    Stores, InappPriceLine,
    ::testing::Values(
        PriceLineCase{"Fresh",
                      {{std::string(StoreKeys::TotalMoney), 5000}},
                      {{Step::Open, "Texture", "Selected"},
                       {Step::Next, "Texture", "300"},
                       {Step::Buy, "Texture", "Owned"},
                       {Step::Select, "Texture", "Selected"},
                       {Step::Back, "Texture", "Owned"},  // coat 0 is no longer worn
                       {Step::HatTab, "Hat", "200"},      // nothing chosen: hat 1
                       {Step::Back, "Hat", "Selected"},   // "no hat" is what the kitten wears
                       {Step::Next, "Hat", "200"},
                       {Step::Buy, "Hat", "Owned"},
                       {Step::SockTab, "Sock", "250"},
                       {Step::Back, "Sock", "Selected"},
                       {Step::CoatTab, "Texture", "Selected"},  // back on the coat selected above
                       {Step::HatTab, "Hat", "Owned"}}},        // opens on hat 1, bought above
        PriceLineCase{"WithBoughtLooks",
                      {{"Hat2", 1},
                       {std::string(StoreKeys::SelectedObject(1)), 2},
                       {"Sock3", 1},
                       {"Texture1", 1}},
                      {{Step::Open, "Texture", "Selected"},
                       {Step::Next, "Texture", "Owned"},
                       {Step::Next, "Texture", "500"},
                       {Step::Buy, "Texture", "500"},  // no coins: the video offer, nothing bought
                       {Step::NoThanks, "Texture", "500"},
                       {Step::Back, "Texture", "Owned"},
                       {Step::HatTab, "Hat", "Selected"},  // opens on the chosen hat
                       {Step::Next, "Hat", "600"},
                       {Step::Back, "Hat", "Selected"},
                       {Step::Back, "Hat", "200"},
                       {Step::Back, "Hat", "Owned"},  // "no hat", owned but not worn
                       {Step::SockTab, "Sock", "250"},
                       {Step::Next, "Sock", "500"},
                       {Step::Next, "Sock", "Owned"},
                       {Step::Select, "Sock", "Selected"},
                       {Step::HatTab, "Hat", "Selected"},
                       {Step::SockTab, "Sock", "Selected"}}},
        // A hat chosen before it was bought (a store from an older shop): once bought it is the
        // one worn, with nothing left to select.
        PriceLineCase{"SelectedBeforeBought",
                      {{std::string(StoreKeys::TotalMoney), 1000}, {std::string(StoreKeys::SelectedObject(1)), 3}},
                      {{Step::Open, "Texture", "Selected"},
                       {Step::HatTab, "Hat", "600"},
                       {Step::Buy, "Hat", "Selected"},
                       {Step::Back, "Hat", "400"},
                       {Step::Back, "Hat", "200"},
                       {Step::Back, "Hat", "Owned"},
                       {Step::Select, "Hat", "Selected"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InappScene, BrowsingStopsAtBothEndsWithoutWrapping) {
    Open();
    Back();  // on item 0
    EXPECT_EQ(shop().CurrentObject, 0);
    EXPECT_EQ(Body(), kCoats[0]);
    // Eight presses take the index from 0 to 8, the last of the nine coats; the single press
    // further down then has to change nothing.
    for (size_t i = 1; i < kCoats.size(); ++i) Next();
    EXPECT_EQ(shop().CurrentObject, 8);
    EXPECT_EQ(Body(), kCoats[8]);
    EXPECT_EQ(Price(), "3000");
    Next();  // on the last item
    EXPECT_EQ(shop().CurrentObject, 8);
    EXPECT_EQ(Body(), kCoats[8]);
    EXPECT_EQ(Price(), "3000");

    Tab("Hat");  // nothing chosen: opens at hat 1
    EXPECT_EQ(shop().CurrentObject, 1);
    Back();
    EXPECT_EQ(shop().CurrentObject, 0);
    EXPECT_EQ(HatsShown(), std::vector<int>{0});
    Back();
    EXPECT_EQ(shop().CurrentObject, 0);
    EXPECT_EQ(HatsShown(), std::vector<int>{0});
    // The loop runs for i from 1 to 8, which is eight presses from hat 0. Six reach the last hat,
    // index 6, and the other two must be ignored.
    for (size_t i = 1; i < kHats.size() + 2; ++i) Next();
    EXPECT_EQ(shop().CurrentObject, 6);
    EXPECT_EQ(HatsShown(), std::vector<int>{6}) << "one hat at a time, the last one";
    EXPECT_EQ(Price(), "2000");
}

// Where the browsed look stands in its list is on screen, and an arrow that would do nothing at
// an end of the list is faded and takes no taps, in every category.
TEST_F(InappScene, TheCounterAndTheArrowsShowWhereTheBrowsingStands) {
    Open();
    // Both button pointers are kept through all the steps, which is fine as no step here loads a
    // scene.
    auto* back = At("ShopCanvas/Back")->Get<Button>();
    auto* next = At("ShopCanvas/Next")->Get<Button>();
    // A local type that hides the enum of the same name. The counter is the index plus one, so hat
    // 1 reads "2 of 7". The loops press more often than needed: ten times from coat 1, where seven
    // reach the last one, and five times from sock set 1, where three do.
    struct Step {
        std::function<void()> act;
        const char* counter;
        bool backLive, nextLive;
    } steps[] = {
        {[] {}, "1 of 9", false, true},  // a fresh store starts on coat 0
        {[&] { Next(); }, "2 of 9", true, true},
        {[&] { for (int i = 0; i < 10; ++i) Next(); }, "9 of 9", true, false},
        {[&] { Tab("Hat"); }, "2 of 7", true, true},  // nothing chosen: hat 1
        {[&] { Back(); }, "1 of 7", false, true},
        {[&] { Tab("Sock"); }, "2 of 5", true, true},
        {[&] { for (int i = 0; i < 5; ++i) Next(); }, "5 of 5", true, false},
        {[&] { Tab("Texture"); }, "1 of 9", false, true},
    };
    // The steps build on each other; the Back step, for example, expects the hat tab to have left
    // the browsing on hat 1. They cannot be reordered or run singly.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(TextOf("ShopCanvas/Counter"), steps[i].counter);
        EXPECT_EQ(back->interactable, steps[i].backLive);
        EXPECT_EQ(next->interactable, steps[i].nextLive);
    }
    w.ExpectNoErrors();
}

// Owns coat 2 and hat 1 without selecting either, so the walk passes all three button states: for
// sale, owned, and worn on coat 0.
TEST_F(InappScene, BrowsingOntoOwnedAndUnownedItemsSwapsBuyForPlayAndSelect) {
    store().WriteInt("Texture2", 1);
    store().WriteInt("Hat1", 1);
    Open();
    Next();
    EXPECT_EQ(Buttons(), kForSale) << "texture 1";
    Next();
    EXPECT_EQ(Buttons(), kOwned) << "texture 2";
    Back();
    EXPECT_EQ(Buttons(), kForSale) << "texture 1 again";
    Back();
    EXPECT_EQ(Buttons(), kWorn) << "texture 0, the one worn";
    Tab("Hat");
    // With no hat selected the tab opens on hat 1. It is owned but the selection is still hat 0,
    // so select is offered.
    EXPECT_EQ(Buttons(), kOwned) << "hat 1";
    Next();
    EXPECT_EQ(Buttons(), kForSale) << "hat 2";
    EXPECT_EQ(Price(), "400");
}

// Buys and selects one item in each category. Coats start at index 0, so two presses reach coat 2;
// the other tabs open on item 1, so two presses reach hat 3 and one reaches sock set 2.
TEST_F(InappScene, SelectingWritesBothKeysAndALaterVisitWearsTheSelection) {
    store().WriteInt(StoreKeys::TotalMoney, 5000);
    Open();
    Next();
    Next();  // texture 2
    Press("ShopCanvas/Unlock");
    Press("ShopCanvas/Select");
    EXPECT_FALSE(Shown("ShopCanvas/Select"));
    Tab("Hat");
    Next();
    Next();  // hat 3
    Press("ShopCanvas/Unlock");
    Press("ShopCanvas/Select");
    Tab("Sock");
    Next();  // socks 2
    Press("ShopCanvas/Unlock");
    Press("ShopCanvas/Select");
    EXPECT_EQ(Read("Texture2"), 1);
    EXPECT_EQ(Read("Hat3"), 1);
    EXPECT_EQ(Read("Sock2"), 1);
    // The slots are 0 for the coat, 1 for the hat and 2 for the socks.
    EXPECT_EQ(Read(StoreKeys::SelectedObject(0)), 2);
    EXPECT_EQ(Read(StoreKeys::SelectedObject(1)), 3);
    EXPECT_EQ(Read(StoreKeys::SelectedObject(2)), 2);
    // Coat 2 costs 500, hat 3 costs 600 and sock set 2 costs 500, which leaves the 3400 shown on
    // the next visit.
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 5000 - 500 - 600 - 500);

    // Leaving for another scene gives the second visit a shop that knows only what was stored, so
    // the looks below cannot be leftovers of the first preview.
    w.Load("MainMenu");
    w.Frames(1);
    Open();
    EXPECT_EQ(Body(), kCoats[2]);
    EXPECT_EQ(HatsShown(), std::vector<int>{3});
    EXPECT_EQ(SocksShown(), std::vector<int>{2});
    EXPECT_EQ(Coins(), "3400");
    // Browsing starts on the coat the kitten wears.
    EXPECT_EQ(shop().CurrentObject, 2);
    EXPECT_EQ(Price(), "Selected");
    EXPECT_EQ(Buttons(), kWorn);
    Next();
    EXPECT_EQ(Body(), kCoats[3]);
}

TEST_F(InappScene, TheSockTabWithNoSocksChosenShowsSetOneAndBrowsesFromThere) {
    Open();
    // Opening the shop writes to the log as well; clearing it here makes the counts below belong
    // to the tab press alone.
    w.log().Clear();
    Tab("Sock");
    EXPECT_EQ(shop().WhatType, "Sock");
    EXPECT_EQ(shop().CurrentObject, 1);
    EXPECT_EQ(SocksShown(), std::vector<int>{1});
    EXPECT_EQ(w.log().Count("chose button sock"), 1);
    // One line for each set, the empty one included, so five. The count of 1 just above shows that
    // Count does not take these longer lines for "chose button sock".
    EXPECT_EQ(w.log().Count("chose button sock loop"), kSockSets);
    EXPECT_EQ(w.log().Count("In Sock Change Hat"), 1) << "hat 0 is owned and selected";
    EXPECT_EQ(Buttons(), kForSale);
    EXPECT_EQ(Price(), "250");
    Next();
    EXPECT_EQ(SocksShown(), std::vector<int>{2});
    Back();
    // From set 2 the two presses pass set 1 and end at set 0, where no piece may be left on.
    Back();
    EXPECT_EQ(shop().CurrentObject, 0);
    EXPECT_EQ(SocksShown(), std::vector<int>{});
}

TEST_F(InappScene, TheSockTabWithSocksChosenBrowsesFromThem) {
    store().WriteInt("Sock3", 1);
    store().WriteInt(StoreKeys::SelectedObject(2), 3);
    Open();
    EXPECT_EQ(SocksShown(), std::vector<int>{3});
    w.log().Clear();
    Tab("Sock");
    EXPECT_EQ(shop().CurrentObject, 3);
    EXPECT_EQ(SocksShown(), std::vector<int>{3});
    // This line was logged when no socks were chosen; with set 3 selected the tab must keep that
    // set and not fall back to set 1.
    EXPECT_FALSE(w.log().Has("chose button sock"));
    EXPECT_EQ(Buttons(), kWorn);
}

struct HatsThenTextureCase {
    const char* name;
    int selectedHat;  // 0: none chosen
    friend void PrintTo(const HatsThenTextureCase& c, std::ostream* os) { *os << c.name; }
};

class InappHatsThenTexture : public InappScene, public ::testing::WithParamInterface<HatsThenTextureCase> {};

// Hat 3 is never bought here, only previewed, so leaving the tab has to take it off again and show
// the stored choice, hat 0 or hat 2.
TEST_P(InappHatsThenTexture, BrowsingHatsToThreeThenTheTextureTabPutsTheSelectedHatBack) {
    const HatsThenTextureCase& c = GetParam();
    // For the case with no hat chosen this writes "Hat0" as owned and a selection of 0, the same
    // state a fresh store ends up in.
    store().WriteInt("Hat" + std::to_string(c.selectedHat), 1);
    store().WriteInt(StoreKeys::SelectedObject(1), c.selectedHat);
    Open();
    // The tab opens on hat 1 with none chosen and on hat 2 when that is selected, so the loop
    // below presses Next twice or once to reach hat 3.
    Tab("Hat");
    while (shop().CurrentObject < 3) Next();
    ASSERT_EQ(HatsShown(), std::vector<int>{3});
    Tab("Texture");
    EXPECT_EQ(shop().WhatType, "Texture");
    EXPECT_EQ(HatsShown(), std::vector<int>{c.selectedHat});
    EXPECT_EQ(shop().CurrentObject, 0);
    EXPECT_EQ(Body(), kCoats[0]);
    EXPECT_EQ(Price(), "Selected");
    EXPECT_EQ(Buttons(), kWorn);
}

INSTANTIATE_TEST_SUITE_P(Selections, InappHatsThenTexture,
                         ::testing::Values(HatsThenTextureCase{"NoneChosen", 0}, HatsThenTextureCase{"HatTwoChosen", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InappScene, EachTabUndoesTheBrowsingOfTheOthers) {
    store().WriteInt("Texture4", 1);
    store().WriteInt(StoreKeys::SelectedObject(0), 4);
    store().WriteInt("Sock2", 1);
    store().WriteInt(StoreKeys::SelectedObject(2), 2);
    Open();
    // Browsing starts on the selected coat 4, so one press is enough to reach coat 5.
    Next();  // texture 5, not owned
    EXPECT_EQ(Body(), kCoats[5]);
    Tab("Sock");
    EXPECT_EQ(Body(), kCoats[4]) << "the sock tab puts the selected coat back";
    Next();  // socks 3
    EXPECT_EQ(SocksShown(), std::vector<int>{3});
    Tab("Hat");
    EXPECT_EQ(SocksShown(), std::vector<int>{2}) << "the hat tab puts the selected socks back";
    EXPECT_TRUE(w.log().Has("In Hat Change Sock"));
    EXPECT_EQ(Body(), kCoats[4]);
}

// Pressing the tab already open must move the index and the preview together. Coats go from 3 to 5
// and back to 3, hats from 2 to 3 and back to 2; if only the index moved, the kitten would still
// wear the browsed item.
TEST_F(InappScene, PressingTheActiveTabAgainPutsItsOwnSelectionBack) {
    store().WriteInt("Texture3", 1);
    store().WriteInt(StoreKeys::SelectedObject(0), 3);
    store().WriteInt("Hat2", 1);
    store().WriteInt(StoreKeys::SelectedObject(1), 2);
    Open();
    Next();
    Next();  // texture 5
    Tab("Texture");
    EXPECT_EQ(shop().CurrentObject, 3);
    EXPECT_EQ(Body(), kCoats[3]) << "the preview follows the browsing index back to the selection";
    Tab("Hat");
    Next();  // hat 3
    Tab("Hat");
    EXPECT_EQ(shop().CurrentObject, 2);
    EXPECT_EQ(HatsShown(), std::vector<int>{2});
}

// The -1 keeps the key out of the store altogether, so a missing free mode is tried apart from a
// stored 0; both have to lead to the level selector.
struct PlayCase {
    const char* name;
    int freeMode;  // -1: never written
    const char* scene;
    friend void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }
};

class InappPlay : public InappScene, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(InappPlay, PlayWritesTheBrowsedIndexAndLeaves) {
    const PlayCase& c = GetParam();
    if (c.freeMode >= 0) store().WriteInt(StoreKeys::FreeMode, c.freeMode);
    store().WriteInt("Texture1", 1);
    Open();
    Next();
    Press("ShopCanvas/Play");
    // Coat 1 is owned but was never selected, so the value shows that Play stores the browsed
    // index. It is read after the scene has changed, which works as the store belongs to the world
    // and not to a scene.
    EXPECT_EQ(Read(StoreKeys::ActivePlayer), 1);
    EXPECT_EQ(w->name(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(FreeMode, InappPlay,
                         ::testing::Values(PlayCase{"NotWritten", -1, "LevelSelector"}, PlayCase{"Zero", 0, "LevelSelector"},
                                           PlayCase{"Set", 1, "Loading"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from a store with money, a saved level and an owned and selected item other than 0 in
// each category, so that every value checked afterwards had something to be reset from.
TEST_F(InappScene, ResetLeavesTwentyThousandCoinsAndOnlyItemZeroOwned) {
    store().WriteInt(StoreKeys::TotalMoney, 55);
    store().WriteInt(StoreKeys::SavedLevel, 6);
    for (const char* key : {"Texture5", "Hat4", "Sock3"}) store().WriteInt(key, 1);
    store().WriteInt(StoreKeys::SelectedObject(0), 5);
    store().WriteInt(StoreKeys::SelectedObject(1), 4);
    store().WriteInt(StoreKeys::SelectedObject(2), 3);
    Open();
    // A handle keeps its slot's generation, so it tells a new shop from the old one even when the
    // new one is made at the same address or in the same slot.
    const ObjectHandle before = InAppPurchase::instance->object().handle();
    Press("ShopCanvas/Reset");
    // The reset loads the same scene again, so the name alone cannot show that a load took place;
    // the handle taken before the press does that below.
    ASSERT_EQ(w->name(), "Inapp");
    w.Frames(1);
    ASSERT_NE(InAppPurchase::instance, nullptr);
    EXPECT_FALSE(before) << "the old shop was removed";
    EXPECT_FALSE(shop().object().handle() == before) << "the scene was loaded again";
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 20000);
    EXPECT_EQ(Coins(), "20000");
    EXPECT_EQ(Read(StoreKeys::SavedLevel), 0);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Read(StoreKeys::SelectedObject(slot)), 0);
    // Walks the shop's own key lists, so an item added to a category later is covered without a
    // change here. Only index 0 may read as owned.
    for (size_t i = 0; i < shop().PlayerKey.size(); ++i) EXPECT_EQ(Read(shop().PlayerKey[i]), i == 0 ? 1 : 0) << i;
    for (size_t i = 0; i < shop().HatKey.size(); ++i) EXPECT_EQ(Read(shop().HatKey[i]), i == 0 ? 1 : 0) << i;
    for (size_t i = 0; i < shop().SockKey.size(); ++i) EXPECT_EQ(Read(shop().SockKey[i]), i == 0 ? 1 : 0) << i;
    EXPECT_EQ(Body(), kCoats[0]);
    EXPECT_EQ(HatsShown(), std::vector<int>{0});
    EXPECT_EQ(SocksShown(), std::vector<int>{});
}

TEST_F(InappScene, TheRoadFromTheMenuThroughTheShopToTheSelector) {
    store().WriteInt(StoreKeys::TotalMoney, 600);
    w.Load("MainMenu");
    w.Frames(1);
    // Starts from the menu's own method and not from Open(), so objects that live on between
    // scenes come along as they do in play.
    w->FindFirst<MainMenu>()->Call("PlayLevel");
    w.Frames(2);
    ASSERT_EQ(w->name(), "Inapp");
    // Both the menu scene and the shop scene bring an ad manager; after the change exactly one may
    // be left, or ad events would be handled twice.
    EXPECT_EQ(w->FindAll<AdManager>().size(), 1u) << "the menu's manager, the shop's copy gone";
    EXPECT_EQ(w->FindAll<MusicOn>().size(), 1u) << "the menu music plays on";
    EXPECT_EQ(Coins(), "600");
    Tab("Hat");
    // The tab opens on hat 1, so one press reaches hat 2; 600 coins less its price of 400 leave
    // the 200 checked at the end.
    Next();  // hat 2, for 400
    Press("ShopCanvas/Unlock");
    Press("ShopCanvas/Select");
    Press("ShopCanvas/Play");
    EXPECT_EQ(w->name(), "LevelSelector");
    EXPECT_EQ(Read(StoreKeys::SelectedObject(1)), 2);
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 200);
}

TEST_F(InappScene, TheMenuButtonLeadsBackToTheMainMenu) {
    Open();
    ASSERT_TRUE(Shown("ShopCanvas/Menu"));
    EXPECT_EQ(TextOf("ShopCanvas/Menu/Label"), "Menu");
    EXPECT_TRUE(Shown("ShopCanvas/Menu/Icon")) << "the back arrow, as on the level selector";
    Tap("ShopCanvas/Menu");
    w.Frames(1);
    EXPECT_EQ(w->name(), "MainMenu");
    w.ExpectNoErrors();
}

TEST_F(InappScene, TheBackKeyLeadsToTheMainMenuWithoutAskingToQuit) {
    Open();
    // A press held over a few frames, as a finger on the device's back button is.
    w->input().SetKey(Key::Back, true);
    // Six frames are long enough for the menu to load while the key is still down, so the menu
    // sees a held key it must not take as a new press.
    w.Frames(6);
    w->input().SetKey(Key::Back, false);
    w.Frames(2);
    ASSERT_EQ(w->name(), "MainMenu");
    EXPECT_FALSE(w->Find("DialogCanvas/ExitCanvas")->activeSelf()) << "the press that left the shop is not a quit";
    // A new press on the menu still asks.
    w->input().SetKey(Key::Back, true);
    // The two frames with the key up have ended the first press, so this one counts as new and
    // opens the exit dialog.
    w.Frames(1);
    EXPECT_TRUE(w->Find("DialogCanvas/ExitCanvas")->activeSelf());
    w.ExpectNoErrors();
}

// ---- the video offer

TEST_F(InappScene, AFinishedVideoPaysTwoHundredAndFreesTheShop) {
    // 150 coins are too few for coat 1 at 300. The video adds 200 to make 350, and buying the coat
    // then leaves 50.
    store().WriteInt(StoreKeys::TotalMoney, 150);
    Open();
    Next();
    Press("ShopCanvas/Unlock");  // 300 > 150
    ASSERT_TRUE(Shown("PopupCanvas/WatchVideoPopup"));
    // While the offer is open the shop takes no presses, and the offer does.
    Tap("ShopCanvas/Tabs/Hat");
    EXPECT_EQ(shop().WhatType, "Texture");
    // The video becomes ready only after the offer has opened and still plays, so readiness
    // matters at the moment Watch is tapped.
    video->SetReady(WatchVideo::kPlacement, true);
    Tap("PopupCanvas/WatchVideoPopup/Watch");
    ASSERT_TRUE(video->showing());
    video->Finish(ShowResult::Finished);
    w.Frames(1);
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 350);
    EXPECT_EQ(Coins(), "350");
    EXPECT_FALSE(Shown("PopupCanvas/WatchVideoPopup"));
    EXPECT_FALSE(Blocked());
    // A tap and not a press, to show that the canvas takes hits again once the offer has closed.
    Tap("ShopCanvas/Unlock");
    EXPECT_EQ(Read("Texture1"), 1);
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 50);
}

// Neither network has been given a video, so Watch ends in the second popup.
TEST_F(InappScene, NoVideoShowsTheNotAvailablePopupUntilItsOkButton) {
    Open();
    Next();
    Press("ShopCanvas/Unlock");
    Tap("PopupCanvas/WatchVideoPopup/Watch");
    EXPECT_FALSE(Shown("PopupCanvas/WatchVideoPopup"));
    EXPECT_TRUE(Shown("PopupCanvas/NotAvailPopup"));
    // The shop has to stay blocked while one popup gives way to the other, and is freed only by
    // the OK button.
    EXPECT_TRUE(Blocked());
    Tap("PopupCanvas/NotAvailPopup/OK");
    EXPECT_FALSE(Shown("PopupCanvas/NotAvailPopup"));
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 0);
}

TEST_F(InappScene, ASkippedVideoSaysSoAndThatNoCoinsWereEarned) {
    Open();
    Next();
    Press("ShopCanvas/Unlock");
    video->SetReady(WatchVideo::kPlacement, true);
    Tap("PopupCanvas/WatchVideoPopup/Watch");
    ASSERT_TRUE(video->showing());
    // A skipped video closes like a finished one but pays nothing, and the popup must give the
    // skip as the reason.
    video->Finish(ShowResult::Skipped);
    w.Frames(1);
    EXPECT_TRUE(Shown("PopupCanvas/NotAvailPopup"));
    EXPECT_EQ(TextOf("PopupCanvas/NotAvailPopup/Message"), "You skipped the video, so no coins were earned.");
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 0);
    EXPECT_EQ(Coins(), "0");
    Tap("PopupCanvas/NotAvailPopup/OK");
    // With no video at all the same popup says that instead, not the skip of before.
    video->SetReady(WatchVideo::kPlacement, false);
    // The offer is opened a second time in the same visit, so a message left over from the skip
    // would show up here.
    Press("ShopCanvas/Unlock");
    Tap("PopupCanvas/WatchVideoPopup/Watch");
    EXPECT_TRUE(Shown("PopupCanvas/NotAvailPopup"));
    EXPECT_EQ(TextOf("PopupCanvas/NotAvailPopup/Message"), "No video is available right now.");
    w.ExpectNoErrors();
}

TEST_F(InappScene, NoThanksClosesTheOffer) {
    Open();
    Next();
    Press("ShopCanvas/Unlock");
    Tap("PopupCanvas/WatchVideoPopup/Close");
    EXPECT_FALSE(Shown("PopupCanvas/WatchVideoPopup"));
    EXPECT_FALSE(Blocked());
    // The scripted network keeps a record of what it was asked to show; an empty one proves that
    // closing the offer started no video.
    EXPECT_TRUE(video->shows.empty());
}

// Guards against handlers piling up. If each of the four abandoned shops were still listening, one
// reward could be paid five times, 1000 coins in place of 200.
TEST_F(InappScene, AfterSeveralVisitsOneRewardedVideoPaysOnce) {
    rewarded->video.loadsAtOnce = true;
    w.Load("MainMenu");  // the ad manager comes with the first scene
    w.Frames(1);
    for (int visit = 0; visit < 4; ++visit) {
        Open();
        Next();
        Press("ShopCanvas/Unlock");  // opens the offer, which starts listening
        ASSERT_TRUE(Shown("PopupCanvas/WatchVideoPopup"));
        // Leaves with the offer still open, so the shop has to stop listening because its scene
        // goes away and not because a button was pressed.
        w.Load("LevelSelector");
        w.Frames(1);
    }
    EXPECT_EQ(rewarded->video.handlerCount(), 0u) << "every shop that was left let go";
    Open();
    Next();
    Press("ShopCanvas/Unlock");
    Tap("PopupCanvas/WatchVideoPopup/Watch");
    ASSERT_TRUE(rewarded->video.showing());
    // The 5 reported by the network appears only in the log line; what the player gets is the
    // shop's own 200.
    rewarded->video.GrantReward(5, "coins");
    rewarded->video.Close();
    w.Frames(1);
    EXPECT_EQ(Read(StoreKeys::TotalMoney), 200);
    EXPECT_EQ(Coins(), "200");
    EXPECT_EQ(w.log().Count("HandleRewardBasedVideoRewarded event received for 5 coins"), 1);
    // Five visits cause no loads of their own, as the one ad manager lives on from the first scene
    // and loads once at the start and once after the close.
    EXPECT_EQ(rewarded->video.loadCalls, 2) << "the start's load and one after the close";
    EXPECT_EQ(w->FindAll<AdManager>().size(), 1u);
}

} // namespace
} // namespace pt
