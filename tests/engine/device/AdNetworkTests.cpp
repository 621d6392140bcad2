// The ad networks as the device keeps them: the rewarded video's events and handler ids, the
// desktop stand-ins' timing and outcomes (on real time, so a paused game still sees its video
// end), and the device holding one of each for the whole run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Device.hpp"
#include "engine/device/ScriptedRewardedVideoNetwork.hpp"
#include "engine/device/ScriptedVideoNetwork.hpp"
#include "engine/device/StandInRewardedVideoNetwork.hpp"
#include "engine/device/StandInVideoNetwork.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {
namespace {

constexpr float kFrame = 1.0f / 60;

// Sixty steps make one second. Waits stop a frame or so either side of a limit, since the sum of
// many 1/60 steps may land just beside the whole second.
void Frames(Scene& s, int n) {
    for (int i = 0; i < n; ++i) s.Step(kFrame);
}

TEST(RewardedVideoEvents, HandlersHearEventsUntilDetached) {
    ScriptedRewardedVideo video;
    std::vector<std::string> heard;
    // Each attachment returns its own id, whichever event it is for, and that id is the sole means
    // of detaching it later.
    AdHandlerId r = video.AddRewardedHandler([&](const Reward& w) { heard.push_back("reward " + w.type); });
    AdHandlerId c = video.AddClosedHandler([&] { heard.push_back("closed"); });
    EXPECT_NE(r, c);
    video.GrantReward(5, "coins");
    video.Close();
    video.RemoveHandler(r);
    video.RemoveHandler(c);
    video.RemoveHandler(c);  // twice is harmless
    // With both handlers gone, this second round must add nothing, so the list below still holds
    // just the two entries from the first.
    video.GrantReward(5, "coins");
    video.Close();
    EXPECT_EQ(heard, (std::vector<std::string>{"reward coins", "closed"}));
    EXPECT_EQ(video.handlerCount(), 0u);
}

TEST(RewardedVideoEvents, AHandlerMayDetachItselfOrOthersWhileTheEventRuns) {
    ScriptedRewardedVideo video;
    std::vector<int> heard;
    AdHandlerId second = 0;
    AdHandlerId first = 0;
    // The ids are captured by reference because neither is known yet: both are filled in once the
    // adding calls return, and the handler reads them only when Close runs.
    first = video.AddClosedHandler([&] {
        heard.push_back(1);
        video.RemoveHandler(first);
        video.RemoveHandler(second);  // detached before its turn: not called
        video.AddClosedHandler([&] { heard.push_back(3); });  // attached during the event: next time
    });
    second = video.AddClosedHandler([&] { heard.push_back(2); });
    // The first Close runs handler 1, which drops itself and handler 2 and adds handler 3, giving
    // {1}. The second finds handler 3 alone, giving {1, 3}. Handlers attached or removed mid-event
    // must not upset the round in progress.
    video.Close();
    EXPECT_EQ(heard, (std::vector<int>{1}));
    video.Close();
    EXPECT_EQ(heard, (std::vector<int>{1, 3}));
}

TEST(StandInVideoNetwork, ReadyAMomentAfterStartAndAFullVideoFinishes) {
    Scene scene;
    VideoAdNetwork& net = scene.device().videoNetwork();
    EXPECT_FALSE(net.IsReady("rewardedVideo")) << "not started";
    net.Initialize("3817265");
    // Half a second is too soon; the 31 frames after it bring the total to 61, just past one
    // second.
    Frames(scene, 30);
    EXPECT_FALSE(net.IsReady("rewardedVideo"));
    Frames(scene, 31);
    ASSERT_TRUE(net.IsReady("rewardedVideo"));

    std::vector<ShowResult> results;
    net.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(scene.device().videoCard().open());
    EXPECT_FALSE(net.IsReady("rewardedVideo")) << "one video at a time";
    scene.SetTimeScale(0);  // the level paused under the video: the video plays on
    // 179 frames fall just short of the three-second video and the two after it reach 181, so the
    // end is pinned to within two frames.
    Frames(scene, 60 * 3 - 1);
    EXPECT_TRUE(results.empty());
    Frames(scene, 2);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
    EXPECT_FALSE(scene.device().videoCard().open());
    EXPECT_TRUE(net.IsReady("rewardedVideo")) << "the next video loaded while this one played";
}

TEST(StandInVideoNetwork, ClosingEarlySkipsAndShowingUnreadyFailsLater) {
    Scene scene;
    VideoAdNetwork& net = scene.device().videoNetwork();
    std::vector<ShowResult> results;
    // One callback serves both Show calls, so the vector keeps their outcomes in the order they
    // arrived.
    auto keep = [&](ShowResult r) { results.push_back(r); };

    // Showing before Initialize is allowed: the failure is delivered on the next frame, so a
    // caller may finish its own bookkeeping after Show before the answer comes.
    net.Show("rewardedVideo", keep);
    EXPECT_TRUE(results.empty()) << "never answered from inside Show";
    Frames(scene, 1);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed}));

    net.Initialize("3817265");
    Frames(scene, 61);
    net.Show("rewardedVideo", keep);
    // Thirty frames is half a second into a three-second video, well before it could finish by
    // itself, so the result must come from the close press.
    Frames(scene, 30);
    scene.device().videoCard().PressClose();
    Frames(scene, 1);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Skipped}));
}

TEST(StandInRewardedVideo, LoadsAMomentAfterTheRequestAndRewardsAFullVideoBeforeClosing) {
    Scene scene;
    RewardedVideoNetwork& net = scene.device().rewardedVideoNetwork();
    net.Initialize("rv-app-pub-4920574318265301~7361029485");
    RewardedVideo& video = net.Instance();
    // Comparing addresses matters because handlers live on the instance: those attached through
    // one reference must hear a video shown through another.
    EXPECT_EQ(&video, &scene.device().rewardedVideoNetwork().Instance()) << "one singleton";
    std::vector<std::string> heard;
    // The cast to int makes the text "10" rather than one with decimals, whatever number type the
    // amount has.
    video.AddRewardedHandler([&](const Reward& r) { heard.push_back("reward " + std::to_string(int(r.amount)) + " " + r.type); });
    video.AddClosedHandler([&] { heard.push_back("closed"); });

    video.Show();  // nothing loaded: nothing plays
    EXPECT_FALSE(scene.device().videoCard().open());
    video.LoadAd("rv-app-pub-4920574318265301/2958173640");
    Frames(scene, 59);
    EXPECT_FALSE(video.IsLoaded());
    Frames(scene, 2);
    ASSERT_TRUE(video.IsLoaded());

    video.Show();
    EXPECT_FALSE(video.IsLoaded()) << "a shown video is used up";
    // 181 frames carry the video past its three seconds. The reward has to stand before "closed"
    // in the list, so a game can still pay out when it handles the closing.
    Frames(scene, 60 * 3 + 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"reward 10 coins", "closed"}));

    // Only the notes are cleared; the handlers stay attached. A fresh LoadAd is needed because the
    // first video was used up by showing it.
    heard.clear();
    video.LoadAd("rv-app-pub-4920574318265301/2958173640");
    Frames(scene, 61);
    video.Show();
    Frames(scene, 10);
    scene.device().videoCard().PressClose();
    Frames(scene, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed"})) << "closed early: no reward";
}

TEST(DeviceNetworks, ScriptedNetworksReplaceTheStandInsAndStayForTheRun) {
    Scene scene;
    auto video = std::make_unique<ScriptedVideoNetwork>();
    // The raw pointer is taken before the move, since the device owns the network afterwards. It
    // stays valid only while the device keeps that network.
    ScriptedVideoNetwork* v = video.get();
    scene.device().SetVideoNetwork(std::move(video));
    EXPECT_EQ(&scene.device().videoNetwork(), v);

    std::vector<ShowResult> results;
    v->Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });  // not ready: fails at once
    v->SetReady("rewardedVideo", true);
    v->Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(v->showing());
    EXPECT_TRUE(v->Finish(ShowResult::Finished));
    EXPECT_FALSE(v->Finish(ShowResult::Finished)) << "nothing left to finish";
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
    // Attempts are recorded, not successes: the Show that failed is listed too.
    EXPECT_EQ(v->shows, (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));
}

} // namespace
} // namespace pt
