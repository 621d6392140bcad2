// The rewarded video for coins: the video network first and its three results, the ad manager's
// rewarded video second with its reward and close events, neither ready, the popups and the
// blocked interface, handlers let go with their screen, and a component without any interface.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/Device.hpp"
#include "engine/device/ScriptedRewardedVideoNetwork.hpp"
#include "engine/device/ScriptedVideoNetwork.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "game/ads/AdIds.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/WatchVideo.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Object fragments without outer brackets, so the fixture can join them in either order. That
// order matters: components start in it.
constexpr const char* kAdManager = R"({"name": "AdManager", "components": [{"type": "AdManager"}]})";
// A screen like the shop's: its interface under a canvas group, the offer and the not-available
// popup on a canvas of their own.
constexpr const char* kScreen = R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}], "children": [
        {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]}]},
    {"name": "Popups", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
        {"name": "Offer", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "WatchVideo", "CoinsText": "Canvas/Coins", "NotAvailPopup": "Popups/NotAvail",
             "WatchVideoPopup": "Popups/Offer", "MainCanvas": "Canvas"}]},
        {"name": "NotAvail", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";

class WatchVideoTest : public ::testing::Test {
protected:
    WatchVideoTest() {
        // The manager is listed before the screen, so it already has its rewarded video when
        // WatchVideo starts and can attach its handlers then.
        content_.Write("scenes/Screen.json", std::string(R"({"objects": [)") + kAdManager + "," + kScreen + "]}");
        content_.Write("scenes/Bare.json", std::string(R"({"objects": [)") + kAdManager +
                                               R"(, {"name": "Offer", "components": [{"type": "WatchVideo"}]}]})");
        content_.Write("scenes/NoManager.json", std::string(R"({"objects": [)") + kScreen + "]}");
        // The screen's component starts before the manager has asked for its first video.
        content_.Write("scenes/EarlyScreen.json", std::string(R"({"objects": [)") + kScreen + "," + kAdManager + "]}");
        content_.Write("scenes/Elsewhere.json", R"({"objects": [{"name": "Nothing"}]})");
        w_ = std::make_unique<test::World>(content_.path());
        auto v = std::make_unique<ScriptedVideoNetwork>();
        auto r = std::make_unique<ScriptedRewardedVideoNetwork>();
        network = v.get();
        // Points at a member inside the network. Moving the unique_ptr below does not move the
        // network itself, so the pointer stays good.
        rv = &r->video;
        w().scene().device().SetVideoNetwork(std::move(v));
        w().scene().device().SetRewardedVideoNetwork(std::move(r));
        // A load completes inside the request, so one frame after a scene with a manager opens,
        // the rewarded video is ready.
        rv->loadsAtOnce = true;
    }
    test::World& w() { return *w_; }
    // Opens a screen as the shop leaves it when coins run short: offer shown, interface blocked.
    WatchVideo& Open(const std::string& scene, int coins = 1000) {
        // The balance is stored before the scene loads so that components starting up already see
        // it. The group is blocked only after the first frame, and is looked up with a null check
        // because the Bare scene has none.
        ProgressStore(w()->store()).WriteInt(StoreKeys::TotalMoney, coins);
        w().Load(scene);
        w().Frames(1);
        if (auto* group = w()->FindFirst<CanvasGroup>()) group->interactable = false;
        WatchVideo* component = w()->FindFirst<WatchVideo>();
        EXPECT_NE(component, nullptr);
        return *component;
    }
    // Reads the store, not the label, so the payment and its display are checked apart.
    int Coins() { return ProgressStore(w()->store()).ReadInt(StoreKeys::TotalMoney); }
    std::string CoinsText() { return w()->Find("Canvas/Coins")->Get<Text>()->text; }
    bool Shown(const char* path) { return w()->Find(path)->activeInHierarchy(); }
    bool Blocked() { return !w()->FindFirst<CanvasGroup>()->interactable; }

    // Declared before the world, so the folder is destroyed after the world that reads from it.
    test::ContentFolder content_;
    std::unique_ptr<test::World> w_;
    ScriptedVideoNetwork* network = nullptr;
    ScriptedRewardedVideo* rv = nullptr;
};

struct ResultCase {
    const char* name;
    ShowResult result;
    int paid;
    const char* logLine;
    LogLevel level;
    // Lets the test framework print the case's name instead of the struct's raw bytes.
    friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class WatchVideoResult : public WatchVideoTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(WatchVideoResult, TheVideoNetworkComesFirstAndOnlyAFinishedVideoPays) {
    const ResultCase& c = GetParam();
    WatchVideo& screen = Open("Screen");
    // Both networks are ready here, so it is the order of asking, not availability, that decides
    // which one shows.
    network->SetReady(WatchVideo::kPlacement, true);
    ASSERT_TRUE(rv->IsLoaded());
    screen.Call("watchvideo");
    EXPECT_EQ(network->shows, std::vector<std::string>{"rewardedVideo"});
    EXPECT_EQ(rv->showCalls, 0) << "the second network is not asked";
    EXPECT_EQ(Coins(), 1000) << "nothing before the result";
    w().Frames(1);
    network->Finish(c.result);
    EXPECT_EQ(Coins(), 1000 + c.paid);
    // The popup and the block go together. A finished video pays 200, so 1000 becomes 1200, the
    // label is rewritten and the interface is freed. Otherwise the label keeps the scene's "?" and
    // the interface stays blocked behind the not-available popup.
    bool paid = c.paid > 0;
    EXPECT_FALSE(Shown("Popups/Offer"));
    EXPECT_EQ(Shown("Popups/NotAvail"), !paid);
    EXPECT_EQ(Blocked(), !paid);
    EXPECT_EQ(CoinsText(), paid ? "1200" : "?");
    ASSERT_TRUE(w().log().Has(c.logLine));
    // Has looks for the text alone, so the entries are walked to check the level too: only a
    // failure is logged as an error.
    for (const LogEntry& e : w().log().Entries())
        if (e.text == c.logLine) {
            EXPECT_EQ(e.level, c.level);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Results, WatchVideoResult,
    ::testing::Values(ResultCase{"Finished", ShowResult::Finished, 200, "The ad was successfully shown.", LogLevel::Info},
                      ResultCase{"Skipped", ShowResult::Skipped, 0, "The ad was skipped before reaching the end.", LogLevel::Info},
                      ResultCase{"Failed", ShowResult::Failed, 0, "The ad failed to be shown.", LogLevel::Error}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchVideoTest, AnUnknownResultDoesNothing) {
    WatchVideo& screen = Open("Screen");
    // The handler takes a plain number, and 7 matches none of the three results. The offer stays
    // up and no popup replaces it.
    screen.HandleShowResult(7);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_TRUE(Shown("Popups/Offer"));
    EXPECT_FALSE(Shown("Popups/NotAvail"));
}

TEST_F(WatchVideoTest, TheRewardedVideoPaysTwoHundredWhateverItReportsAndItsCloseLoadsTheNext) {
    WatchVideo& screen = Open("Screen");
    ASSERT_TRUE(screen.listening());
    // This one load is the manager's own at its start; the close further down brings the count to
    // two.
    EXPECT_EQ(rv->loadCalls, 1);
    screen.Call("watchvideo");
    ASSERT_TRUE(rv->showing());
    // The reported 10 reaches only the log line; the payment is the fixed 200, so 1000 becomes
    // 1200. Reward and close are separate events: the first pays and the second only loads, which
    // is why the balance is the same after Close.
    rv->GrantReward(10, "coins");
    EXPECT_EQ(Coins(), 1200);
    EXPECT_EQ(CoinsText(), "1200");
    EXPECT_TRUE(w().log().Has("HandleRewardBasedVideoRewarded event received for 10 coins"));
    EXPECT_FALSE(Shown("Popups/Offer"));
    EXPECT_FALSE(Blocked());
    rv->Close();
    EXPECT_EQ(rv->loadCalls, 2);
    EXPECT_EQ(Coins(), 1200);
    EXPECT_TRUE(rv->IsLoaded()) << "the next video is ready for the next offer";
}

TEST_F(WatchVideoTest, ClosingWithoutTheRewardPaysNothingButStillLoadsTheNext) {
    WatchVideo& screen = Open("Screen");
    screen.Call("watchvideo");
    rv->Close();
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(rv->loadCalls, 2);
    // The repeat load must ask for the same unit as the first.
    EXPECT_EQ(rv->lastUnitId, std::string(AdIds::REWARD_NETWORK_VIDEO_ID));
}

TEST_F(WatchVideoTest, TheReportedAmountIsWrittenAsTheNetworksNumber) {
    WatchVideo& screen = Open("Screen");
    // The handler is called directly, with no video shown. Whole amounts carry no decimal point
    // and fractions no padding: 200.0 is logged as 200 and 2.5 as 2.5, not 2.500000. The three
    // calls pay 3 x 200 on top of 1000, hence 1600.
    for (auto [amount, text] : {std::pair{2.5, "2.5"}, std::pair{200.0, "200"}, std::pair{0.1, "0.1"}}) {
        screen.HandleRewardBasedVideoRewarded({amount, "gems"});
        EXPECT_TRUE(w().log().Has(std::string("HandleRewardBasedVideoRewarded event received for ") + text + " gems"))
            << text;
    }
    EXPECT_EQ(Coins(), 1600) << "200 for each reward";
}

TEST_F(WatchVideoTest, NeitherNetworkReadyShowsTheNotAvailablePopupUntilClosed) {
    // Must be set before Open, since the manager asks for its first video during the frame that
    // Open runs.
    rv->loadsAtOnce = false;  // the first load never completes
    WatchVideo& screen = Open("Screen");
    ASSERT_FALSE(rv->IsLoaded());
    screen.Call("watchvideo");
    EXPECT_EQ(rv->showCalls, 0);
    EXPECT_TRUE(network->shows.empty());
    EXPECT_FALSE(Shown("Popups/Offer"));
    EXPECT_TRUE(Shown("Popups/NotAvail"));
    EXPECT_TRUE(Blocked());
    w().Frames(30);
    EXPECT_TRUE(Shown("Popups/NotAvail")) << "it stays until closed";
    // OffTarget is told which popup to hide, and it also frees the interface; hiding the popup by
    // itself would leave the screen blocked.
    screen.Call("OffTarget", {ObjectHandle(w()->Find("Popups/NotAvail"))});
    EXPECT_FALSE(Shown("Popups/NotAvail"));
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(Coins(), 1000);
}

TEST_F(WatchVideoTest, AScreenThatWasLeftNoLongerHearsTheVideo) {
    Open("Screen");
    // One handler for the reward and one for the close.
    EXPECT_EQ(rv->handlerCount(), 2u);
    w().Load("Elsewhere");
    w().Frames(1);
    EXPECT_EQ(rv->handlerCount(), 0u);
    // The manager outlives the load, but the request for the next video came from the screen's
    // close handler. With that handler gone the load count stays at the manager's first one.
    rv->GrantReward(200, "coins");
    rv->Close();
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(rv->loadCalls, 1) << "nobody asked for the next one";
}

TEST_F(WatchVideoTest, AVideoNetworkResultAfterTheScreenWasLeftIsDropped) {
    WatchVideo& screen = Open("Screen");
    network->SetReady(WatchVideo::kPlacement, true);
    screen.Call("watchvideo");
    w().Load("Elsewhere");
    w().Frames(1);
    // The show was begun before the screen went, so its result arrives with no component left to
    // pay. The true return tells that the network did finish a show, so the unchanged balance is
    // not for want of a result.
    EXPECT_TRUE(network->Finish(ShowResult::Finished));
    EXPECT_EQ(Coins(), 1000);
}

TEST_F(WatchVideoTest, WithoutAnyInterfaceItStillPays) {
    WatchVideo& bare = Open("Bare");
    network->SetReady(WatchVideo::kPlacement, true);
    bare.Call("watchvideo");
    network->Finish(ShowResult::Finished);
    EXPECT_EQ(Coins(), 1200);
    // With the video network no longer ready, the next press falls through to the rewarded video,
    // and the second 200 makes 1400.
    network->SetReady(WatchVideo::kPlacement, false);
    bare.Call("watchvideo");
    rv->GrantReward(1, "coins");
    rv->Close();
    EXPECT_EQ(Coins(), 1400);
    // The close has already loaded another video, so it must be unloaded by hand to reach the path
    // where neither network can serve.
    rv->SetLoaded(false);
    bare.Call("watchvideo");  // nothing to show and no popup to say so
    // An empty handle stands for a popup that was never set; the call must cope with it and with
    // the absent canvas group.
    bare.OffTarget({});
    EXPECT_EQ(Coins(), 1400);
}

TEST_F(WatchVideoTest, WithoutAnAdManagerOnlyTheVideoNetworkServes) {
    WatchVideo& screen = Open("NoManager");
    ASSERT_EQ(AdManager::instance, nullptr);
    EXPECT_FALSE(screen.listening());
    // The manager is what asks for rewarded videos, so without one there is nothing to fall back
    // on, and the first press ends at the popup. Once the video network is ready, a later press
    // pays even though that popup was never closed.
    screen.Call("watchvideo");
    EXPECT_TRUE(Shown("Popups/NotAvail"));
    screen.HandleRewardBasedVideoClosed();  // no manager to ask: nothing happens
    network->SetReady(WatchVideo::kPlacement, true);
    screen.Call("watchvideo");
    network->Finish(ShowResult::Finished);
    EXPECT_EQ(Coins(), 1200);
}

TEST_F(WatchVideoTest, AScreenThatStartedBeforeTheFirstVideoListensOnceItShowsOne) {
    // Here the screen is listed first and starts first, so its handlers are attached at the press
    // instead.
    WatchVideo& screen = Open("EarlyScreen");
    EXPECT_FALSE(screen.listening()) << "the manager had no video when the screen started";
    ASSERT_TRUE(rv->IsLoaded());
    screen.Call("watchvideo");
    screen.Call("watchvideo");  // a second press attaches nothing twice
    // The counts below depend on this: handlers attached twice would pay 1400 instead of 1200 and
    // load three times instead of twice.
    EXPECT_EQ(rv->handlerCount(), 2u);
    rv->GrantReward(1, "coins");
    rv->Close();
    EXPECT_EQ(Coins(), 1200);
    EXPECT_EQ(rv->loadCalls, 2);
}

} // namespace
} // namespace pt
