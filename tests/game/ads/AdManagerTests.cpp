// The ad manager: one for the run, kept across loads, a later copy removing itself before it can
// start anything; the start order; the two store links exactly as opened; the settings' forms.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/device/Device.hpp"
#include "engine/device/ScriptedRewardedVideoNetwork.hpp"
#include "engine/device/ScriptedVideoNetwork.hpp"
#include "engine/device/StoreLink.hpp"
#include "game/ads/AdIds.hpp"
#include "game/ads/AdManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

using Trace = std::vector<std::string>;

// Scripted networks that also note each call in one trace, to check the order across the two.
struct TracedVideoNetwork : ScriptedVideoNetwork {
    // Borrowed, not owned: both traced networks write into the fixture's one vector, and that is
    // what lets a test compare the order of calls between them.
    Trace* trace;
    explicit TracedVideoNetwork(Trace* t) : trace(t) {}
    // Notes the call first, then forwards to the scripted base, because the tests also read the
    // base's own count in initializeCalls.
    void Initialize(const std::string& id) override {
        trace->push_back("video start " + id);
        ScriptedVideoNetwork::Initialize(id);
    }
};
struct TracedRewardedVideo : ScriptedRewardedVideo {
    // Null at first because the network below holds this object as a plain member and fills the
    // pointer in its constructor body, ahead of any load.
    Trace* trace = nullptr;
    void LoadAd(const std::string& unit) override {
        trace->push_back("load " + unit);
        ScriptedRewardedVideo::LoadAd(unit);
    }
};
struct TracedRewardedNetwork : ScriptedRewardedVideoNetwork {
    Trace* trace;
    TracedRewardedVideo traced;
    explicit TracedRewardedNetwork(Trace* t) : trace(t) { traced.trace = t; }
    void Initialize(const std::string& id) override {
        trace->push_back("rewarded start " + id);
        ScriptedRewardedVideoNetwork::Initialize(id);
    }
    // Hands out the traced video instead of the one the scripted base holds, so loads reach the
    // trace. Tests must therefore count on rewarded_->traced, not on the base's video.
    RewardedVideo& Instance() override { return traced; }
};

class AdManagerTest : public ::testing::Test {
protected:
    // The scenes are on disk before the world is built over their folder, and both networks are
    // installed before any test loads a scene, so the manager finds them at its first frame. The
    // raw pointers are taken before the moves, which leave v and r empty.
    AdManagerTest() {
        content_.Write("scenes/Menu.json", R"({"objects": [{"name": "AdManager", "components": [{"type": "AdManager"}]},
                                                          {"name": "Title"}]})");
        content_.Write("scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
        world_ = std::make_unique<test::World>(content_.path());
        auto v = std::make_unique<TracedVideoNetwork>(&trace_);
        auto r = std::make_unique<TracedRewardedNetwork>(&trace_);
        video_ = v.get();
        rewarded_ = r.get();
        world().scene().device().SetVideoNetwork(std::move(v));
        world().scene().device().SetRewardedVideoNetwork(std::move(r));
    }
    test::World& world() { return *world_; }

    test::ContentFolder content_;
    std::unique_ptr<test::World> world_;
    Trace trace_;
    TracedVideoNetwork* video_ = nullptr;
    TracedRewardedNetwork* rewarded_ = nullptr;
};

TEST_F(AdManagerTest, StartsBothNetworksThenLoadsTheRewardedVideo) {
    world().Load("Menu");
    // Loading alone starts no component; the manager does its work in the first frame after it.
    EXPECT_TRUE(trace_.empty()) << "nothing before the manager starts";
    world().Frames(1);
    AdManager* m = AdManager::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(&m->object(), world()->Find("AdManager"));
    // Comparing the whole vector proves both the order and that no further call was made.
    EXPECT_EQ(trace_, (Trace{"video start " + std::string(AdIds::VIDEO_ADS_ID),
                             "rewarded start " + std::string(AdIds::REWARD_NETWORK_APP_ID),
                             "load " + std::string(AdIds::REWARD_NETWORK_VIDEO_ID)}));
    EXPECT_EQ(m->rewardBasedVideo, &rewarded_->traced);

    // each close of the video asks for the next one
    m->RequestRewardBasedVideo();
    // One load from the start plus this request makes two, while the video network is still
    // started only once.
    EXPECT_EQ(rewarded_->traced.loadCalls, 2);
    EXPECT_EQ(video_->initializeCalls, 1);
}

TEST_F(AdManagerTest, ASecondCopyRemovesItselfAndStartsNothing) {
    world().Load("Menu");
    world().Frames(1);
    AdManager* first = AdManager::instance;
    world().Load("Other");
    world().Frames(1);
    ASSERT_NE(world()->Find("AdManager"), nullptr) << "kept across the load";
    EXPECT_EQ(world()->Find("Title"), nullptr);
    EXPECT_EQ(AdManager::instance, first);

    // Two frames let the second copy notice the first and be gone. Finding Title proves that Menu
    // really was loaded, so a single manager is not just the result of a load that did nothing.
    for (int visit = 0; visit < 3; ++visit) {
        world().Load("Menu");  // brings a second manager each time
        world().Frames(2);
        EXPECT_EQ(world()->FindAll<AdManager>().size(), 1u) << "visit " << visit;
        EXPECT_EQ(AdManager::instance, first);
        EXPECT_NE(world()->Find("Title"), nullptr);
    }
    // Menu has now been loaded four times, yet each count is still the one left by the first
    // visit.
    EXPECT_EQ(video_->initializeCalls, 1);
    EXPECT_EQ(rewarded_->initializeCalls, 1);
    EXPECT_EQ(rewarded_->traced.loadCalls, 1);
}

TEST_F(AdManagerTest, RemovingTheManagerFreesTheSlot) {
    world().Load("Menu");
    world().Frames(1);
    // The frame after Remove lets the removal take effect before the slot is read. If the slot
    // kept its old value, the next manager would take itself for a second copy and go.
    world()->Remove(world()->Find("AdManager"));
    world().Frames(1);
    EXPECT_EQ(AdManager::instance, nullptr);
    world().Load("Menu");
    world().Frames(1);
    ASSERT_NE(AdManager::instance, nullptr) << "a manager made after the first one went registers";
    EXPECT_EQ(&AdManager::instance->object(), world()->Find("AdManager"));
}

TEST_F(AdManagerTest, StoreLinksAreOpenedExactly) {
    world().Load("Menu");
    world().Frames(1);
    AdManager::instance->Call("RateUs");
    AdManager::instance->Call("MoreGames");
    // The expected links are written out in full rather than built from AdIds, so a change to a
    // setting or to the encoding shows up here.
    EXPECT_EQ(world()->device().openedAddresses(),
              (std::vector<std::string>{"market://details?id=com.pawtrail.kitten", "market://search?q=pub:Pawtrail+Games"}));
    EXPECT_EQ(AdManager::RateLink(), "market://details?id=" + std::string(AdIds::GAME_BUNDLE_ID))
        << "the bundle id unchanged after the prefix";
}

TEST(AdIds, SettingsHaveTheirNetworksForms) {
    EXPECT_TRUE(std::regex_match(std::string(AdIds::GAME_BUNDLE_ID), std::regex("[a-z0-9_]+(\\.[a-z0-9_]+)+")));
    EXPECT_TRUE(std::regex_match(std::string(AdIds::VIDEO_ADS_ID), std::regex("[0-9]{7}")));
    // The match results point into the strings they were made from, so appId and unitId are named
    // variables that outlive them.
    std::smatch app, unit;
    std::string appId(AdIds::REWARD_NETWORK_APP_ID), unitId(AdIds::REWARD_NETWORK_VIDEO_ID);
    // regex_match must cover the whole string, so a stray space fails. The app id joins its
    // numbers with a tilde and the unit id with a slash, which catches the two being swapped.
    // Groups 1 and 2 must agree between them; the last ten digits are not compared.
    ASSERT_TRUE(std::regex_match(appId, app, std::regex("([a-z-]+-)([0-9]{16})~([0-9]{10})")));
    ASSERT_TRUE(std::regex_match(unitId, unit, std::regex("([a-z-]+-)([0-9]{16})/([0-9]{10})")));
    EXPECT_EQ(app[1], unit[1]) << "the same prefix";
    EXPECT_EQ(app[2], unit[2]) << "the same publisher";
    EXPECT_FALSE(AdIds::PUBLISHER_NAME.empty());
    EXPECT_TRUE(StoreLink::IsEncodedQuery(StoreLink::EncodeQuery(AdIds::PUBLISHER_NAME)));
}

} // namespace
} // namespace pt
