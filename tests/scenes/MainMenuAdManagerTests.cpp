// The real "MainMenu" scene carries the ad manager: made with the first scene, kept across every
// load, and a visit back to the menu starts no network a second time.
#include <gtest/gtest.h>

#include "engine/device/Device.hpp"
#include "engine/device/ScriptedRewardedVideoNetwork.hpp"
#include "engine/device/ScriptedVideoNetwork.hpp"
#include "game/ads/AdManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

TEST(MainMenuScene, TheAdManagerIsKeptAndStartedOnce) {
    test::World w;
    auto video = std::make_unique<ScriptedVideoNetwork>();
    auto rewarded = std::make_unique<ScriptedRewardedVideoNetwork>();
    ScriptedVideoNetwork* v = video.get();
    ScriptedRewardedVideoNetwork* r = rewarded.get();
    w->device().SetVideoNetwork(std::move(video));
    w->device().SetRewardedVideoNetwork(std::move(rewarded));

    w.Load("MainMenu");
    w.Frames(1);
    ASSERT_NE(AdManager::instance, nullptr);
    AdManager* manager = AdManager::instance;
    for (const char* next : {"Loading", "MainMenu", "Loading", "MainMenu"}) {
        w.Load(next);
        w.Frames(2);
        EXPECT_EQ(w->FindAll<AdManager>().size(), 1u) << "in " << next;
        EXPECT_EQ(AdManager::instance, manager) << "in " << next;
    }
    EXPECT_EQ(v->initializeCalls, 1);
    EXPECT_EQ(r->initializeCalls, 1);
    EXPECT_EQ(r->video.loadCalls, 1);
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
}

} // namespace
} // namespace pt
