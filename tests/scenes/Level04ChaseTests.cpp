// Level 4 on the real level scene, both ways it can end. The real kitten walks up to the biscuit
// on the porch and eats it with the action button, which sets the watcher after it; standing
// still, it is caught by the watcher's sight (failure dialog, countdown stopped, watcher
// stopped); running round the shed, it outlasts the 45 s countdown (success), after which the
// watcher's sight no longer sees it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/Collider.hpp"
#include "game/objectives/DetectPlayer.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/player/Patrol.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/Ui.hpp"
#include "tests/scenes/PlantedPaws.hpp"
#include "tests/scenes/PlayLevelFixture.hpp"

namespace pt::test {
namespace {

constexpr float kPi = 3.14159265f;

class Level4Chase : public PlayLevelTest {
protected:
    void SetUp() override {
        Begin(4);
        watcher = gm->LongScene[4].Targets[1];
        for (auto* cp : w->FindAll<DirectionCheckpoint>())
            if (cp->RunCat && cp->object().Path().rfind("Levels/Level04/", 0) == 0) biscuit = cp;
        for (auto* z : w->FindAll<DetectPlayer>())
            if (z->object().parent() == watcher.Get()) sight = &z->object();
    }

    // Past the shed, up to the biscuit, and eat it with the action button; the time of the action.
    double EatTheBiscuit() {
        const Vec3 pastTheShed = gm->Levels[4]->transform.position() + Vec3{-4, 0, 3};
        EXPECT_TRUE(Steer([&] { return pastTheShed; }, [&] { return Distance(at(), pastTheShed) < 1; }, 10));
        EXPECT_TRUE(Steer([&] { return biscuit->transform().position(); }, [&] { return biscuit->armed(); }, 15))
            << "the kitten reaches the biscuit";
        EXPECT_TRUE(shown(gm->ActionButton));
        // The briefing says "Eat biscuit": so does the button, and the kitten is seen eating.
        EXPECT_EQ(gm->ActionButton->object().GetInChildren<Text>()->text, "Eat");
        double t = now();
        gm->ActionButton->Click();
        EXPECT_TRUE(w.log().Has("fwe")) << "the marked checkpoint's action ran";
        EXPECT_TRUE(kitten().Find("Model")->Get<ClipPlayer>()->IsPlaying(biscuit->ActionAnim.name));
        return t;
    }
    bool watcherStopped() {
        return !watcher->Get<Animator>()->GetBool("throw") && !watcher->Get<Patrol>()->enabled() && !watcher->Get<NavAgent>()->enabled();
    }
    float WatcherDistance() {
        Vec3 d = watcher->transform.position() - at();
        d.y = 0;
        return d.Length();
    }

    ObjectHandle watcher;
    DirectionCheckpoint* biscuit = nullptr;
    Object* sight = nullptr;
};

TEST_F(Level4Chase, TheLevelHasAWatcherWithSightPatrolAgentAndAMeshToWalkOn) {
    ASSERT_TRUE(watcher);
    EXPECT_NE(watcher->Get<Animator>(), nullptr);
    ASSERT_NE(watcher->Get<Patrol>(), nullptr);
    EXPECT_FALSE(watcher->Get<Patrol>()->points.empty());
    EXPECT_NE(watcher->Get<NavAgent>(), nullptr);
    EXPECT_FALSE(watcher->Get<Patrol>()->enabled()) << "he waits until the chase";
    ASSERT_NE(sight, nullptr) << "a detection zone on a child of the watcher";
    ASSERT_NE(sight->Get<Collider>(), nullptr);
    EXPECT_TRUE(sight->Get<Collider>()->isTrigger);
    auto* surface = gm->Levels[4]->Get<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->mesh(), nullptr) << "baked when the level started";
    ASSERT_NE(biscuit, nullptr) << "the biscuit's checkpoint starts the chase";
    EXPECT_TRUE(biscuit->NextParticle) << "not the last checkpoint, which would win the level at once";
    EXPECT_FALSE(biscuit->eating()) << "level 4's record has no food: a count would complete the level";
}

TEST_F(Level4Chase, TheRunBannerAndTheCountdownReadOnBandsOfTheirOwn) {
    const double ate = EatTheBiscuit();
    RunUntil(ate + 3);  // the banner is up from 2 s to 5 s after the biscuit
    ASSERT_TRUE(shown(gm->RunText));
    EXPECT_EQ(gm->RunText->text, "<b>Run!</b> Don't get caught for 45 seconds");
    ASSERT_TRUE(shown(gm->TimerText));
    for (Object* o : {&gm->RunText->object(), &gm->TimerText->object()}) {
        auto* band = o->Get<Image>();
        ASSERT_NE(band, nullptr) << o->name << " has a backing";
        EXPECT_TRUE(band->enabled());
        EXPECT_GE(band->color.a, 0.75f) << o->name;
        EXPECT_LT(band->color.r + band->color.g + band->color.b, 0.4f) << o->name << ": a dark band under light letters";
    }
    // The words fit on the band, on one line, at the narrowest screen the game is played on.
    w->ui().SetScreenSize({800, 600});
    UiRect band = gm->RunText->object().Get<RectTransform>()->screenRect();
    float scale = band.height / gm->RunText->object().Get<RectTransform>()->canvasRect().height;
    float words = MeasureLine(w->ui().font(), "Run! Don't get caught for 45 seconds", gm->RunText->fontSize * scale, true);
    EXPECT_LT(words, band.width);
    EXPECT_GE(band.x, 0);
    EXPECT_LE(band.xMax(), 800);
    UiRect timer = gm->TimerText->object().Get<RectTransform>()->screenRect();
    EXPECT_LE(timer.yMax(), band.y) << "the countdown sits above the banner";
    ExpectQuietLog();
}

TEST_F(Level4Chase, StandingStillTheKittenIsCaughtAndTheLevelFails) {
    const double ate = EatTheBiscuit();
    EXPECT_FALSE(shown(gm->LongScene[4].Targets[0])) << "the biscuit is eaten";
    EXPECT_FALSE(biscuit->object().activeSelf()) << "and its spot put away";
    RunUntil(ate + 5 + kDt);
    ASSERT_TRUE(gm->TimeBool) << "the chase is on";
    EXPECT_TRUE(watcher->Get<Patrol>()->enabled());

    double caught = -1;
    while (now() < ate + 25 && caught < 0) {
        w.Frames(1);
        if (Plays(gm->FailSound.name) > 0) caught = now();
    }
    ASSERT_GE(caught, 0) << "the watcher's sight reached the kitten";
    EXPECT_LT(WatcherDistance(), 3.5f);
    EXPECT_FALSE(gm->TimeBool) << "the countdown stopped";
    EXPECT_TRUE(watcherStopped());
    const float left = gm->TimeCount;
    EXPECT_GT(left, 30);
    RunUntil(caught + 3 + 2 * kDt);
    EXPECT_TRUE(shown(gm->FailedBox)) << "the failure dialog";
    EXPECT_EQ(find("GameCanvas/FailedBox/Message").Get<Text>()->text, "The kitten did not make it.") << "caught, not out of time";
    w.Seconds(50);
    EXPECT_EQ(gm->TimeCount, left);
    EXPECT_EQ(Plays(gm->SuccessSound.name), 0);
    EXPECT_EQ(store().ReadInt("Level"), 4);
    ExpectQuietLog();
}

// Once the chase is on the watcher strides after the kitten, not in his idle pose: his walk plays
// while he moves, at the rate that keeps his planted feet with the ground at his agent's 3 m/s
// (in his idle pose they glide along at the whole 3 m/s; at the walk's own rate, at 1.4).
TEST_F(Level4Chase, TheWatcherStridesAfterTheKittenOnHisFeet) {
    const double ate = EatTheBiscuit();
    EXPECT_EQ(watcher->Get<Animator>()->currentState(), "WatcherIdle") << "he waits on his feet";
    // Behind the shed from him, so his way to the kitten is long enough to watch him go.
    const Vec3 behind = gm->Levels[4]->transform.position() + Vec3{-1, 0, -4};
    kitten().transform.SetPosition({behind.x, at().y, behind.z});
    RunUntil(ate + 5.5);
    ASSERT_TRUE(gm->TimeBool) << "the chase is on";
    EXPECT_EQ(watcher->Get<Animator>()->currentState(), "WatcherWalk");
    const std::string legs = "RootNode/HumanArmature/Bone/Body/";
    std::vector<Object*> feet;
    for (const char* f : {"UpperLeg.L/LowerLeg.L/LowerLeg.L_end", "UpperLeg.R/LowerLeg.R/LowerLeg.R_end"}) {
        feet.push_back(watcher->Find(legs + f));
        ASSERT_NE(feet.back(), nullptr) << f;
    }
    const Vec3 from = watcher->transform.position();
    const PlantedSlide slide = MeasurePlantedSlide(feet, 360, 1.0f / 240, [&](float s) { w.Frames(1, s); });
    Vec3 d = watcher->transform.position() - from;
    d.y = 0;
    EXPECT_GT(d.Length(), 1.5f * 2.5f) << "he went at nearly his full 3 m/s";
    EXPECT_EQ(Plays(gm->FailSound.name), 0) << "and had not reached the kitten yet";
    EXPECT_EQ(watcher->Get<Animator>()->currentState(), "WatcherWalk");
    for (size_t j = 0; j < feet.size(); ++j) {
        EXPECT_GT(slide.planted[j], 0) << j;
        EXPECT_GT(slide.lift[j], 0.1f) << "foot " << j << " is lifted off the ground in his stride";
    }
    EXPECT_LT(slide.mean, 0.35f * 3) << "planted feet slide at " << slide.mean << " m/s on average";
    ExpectQuietLog();
}

// Caught in the 5 s between the biscuit and the chase, the level fails and stays failed: the
// chase never starts, so no countdown runs out behind the failure dialog to win it.
TEST_F(Level4Chase, CaughtDuringTheAnnouncementTheLevelStaysFailed) {
    const double ate = EatTheBiscuit();
    ASSERT_TRUE(Steer([&] { return watcher->transform.position(); }, [&] { return Plays(gm->FailSound.name) > 0; }, 4))
        << "the kitten walks into the watcher's sight";
    EXPECT_LT(now(), ate + 5) << "before the chase began";
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Failed);
    w.Seconds(60);
    EXPECT_FALSE(gm->TimeBool) << "the countdown never started";
    EXPECT_EQ(Plays("beep"), 0);
    EXPECT_TRUE(watcherStopped());
    EXPECT_FALSE(shown(gm->RunText));
    EXPECT_EQ(Plays(gm->SuccessSound.name), 0);
    EXPECT_TRUE(shown(gm->FailedBox));
    EXPECT_FALSE(shown(gm->SuccessBox));
    EXPECT_EQ(store().ReadInt("Level"), 4);
    EXPECT_EQ(store().ReadInt("TotalMoney"), 0);
    ExpectQuietLog();
}

// A kitten that stands still within the watcher's reach is caught, wherever round him it stands:
// ahead of him at once, beside or behind him as soon as he sets off and walks onto it.
class WatcherReach : public Level4Chase, public ::testing::WithParamInterface<int> {};

TEST_P(WatcherReach, AKittenStandingStillThereIsCaught) {
    const double ate = EatTheBiscuit();
    const Transform& him = watcher->transform;
    const float turn = static_cast<float>(GetParam()) * kPi / 180;
    const Vec3 spot = him.position() + (him.forward() * std::cos(turn) + him.right() * std::sin(turn)) * 0.9f;
    kitten().transform.SetPosition({spot.x, at().y, spot.z});
    double caught = -1;
    while (now() < ate + 15 && caught < 0) {
        w.Frames(1);
        if (Plays(gm->FailSound.name) > 0) caught = now();
    }
    ASSERT_GE(caught, 0) << "the kitten " << GetParam() << " degrees round him was never caught";
    EXPECT_LT(caught, ate + 5 + 2) << "within moments of his setting off";
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Failed);
    w.Seconds(50);
    EXPECT_EQ(Plays(gm->SuccessSound.name), 0);
    EXPECT_TRUE(shown(gm->FailedBox));
    EXPECT_EQ(store().ReadInt("Level"), 4);
    ExpectQuietLog();
}

// In degrees from the way he faces, toward his right.
INSTANTIATE_TEST_SUITE_P(RoundHim, WatcherReach, ::testing::Values(0, 45, 90, 135, 180, 225, 270, 315));

TEST_F(Level4Chase, RunningRoundTheShedOutlastsTheCountdownAndThenTheSightIsBlind) {
    const double ate = EatTheBiscuit();
    // Round the shed in the middle of the yard, 5.5 m out, always the shorter way toward the side
    // away from the watcher, as a player keeps the shed between them.
    const Vec3 centre = gm->Levels[4]->transform.position();
    float way = -1;
    auto ahead = [&] {
        Vec3 k = at() - centre, m = watcher->transform.position() - centre;
        float mine = std::atan2(k.x, k.z);
        float away = std::remainder(std::atan2(m.x, m.z) + kPi - mine, 2 * kPi);
        if (std::abs(away) > 0.2f) way = away > 0 ? 1.0f : -1.0f;
        float angle = mine + way * 0.6f;
        return centre + Vec3{5.5f * std::sin(angle), 0, 5.5f * std::cos(angle)};
    };
    float closest = 1e9f, chased = 0;
    Vec3 was = watcher->transform.position();
    bool over = false;
    Steer(ahead, [&] {
        chased += Distance(was, watcher->transform.position());
        was = watcher->transform.position();
        if (gm->TimeBool) closest = std::min(closest, WatcherDistance());
        over = now() > ate + 6 && !gm->TimeBool;
        return over || Plays(gm->FailSound.name) > 0;
    }, 70);
    ASSERT_TRUE(over);
    EXPECT_EQ(Plays(gm->FailSound.name), 0) << "never caught";
    EXPECT_EQ(Plays(gm->SuccessSound.name), 1) << "the countdown ran out: success";
    EXPECT_NEAR(now() - ate, 50, 0.5) << "2 + 3 s of announcement, then 45 s";
    EXPECT_GT(chased, 100) << "he did come after the kitten, at 3 m/s for most of the 45 s";
    EXPECT_GT(closest, 2.5f);
    EXPECT_TRUE(watcherStopped());
    EXPECT_EQ(kitten().tag, "Untagged");

    // The success sequence took the controls away, so the kitten is put into the stopped
    // watcher's sight: it no longer sees the kitten. Put out and in again with its old tag, it
    // would have been caught there.
    EXPECT_FALSE(shown(gm->Joystick));
    auto putIntoSight = [&] {
        Vec3 eye = sight->transform.position();
        kitten().transform.SetPosition({eye.x, at().y, eye.z});
        w.Frames(3);
    };
    const Vec3 outside = at();
    putIntoSight();
    Vec3 p = sight->transform.InverseTransformPoint(at());
    EXPECT_TRUE(std::abs(p.x) < 0.1f && std::abs(p.z) < 0.1f) << "the kitten stands in the sight zone";
    w.Seconds(4);
    EXPECT_EQ(Plays(gm->FailSound.name), 0);
    EXPECT_TRUE(shown(gm->SuccessBox));
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_EQ(store().ReadInt("Level"), 5);
    ExpectQuietLog();

    // Seen again with its old tag, the kitten still cannot lose the level it has won.
    kitten().transform.SetPosition(outside);
    w.Frames(3);
    kitten().tag = "Player";
    putIntoSight();
    w.Seconds(4);
    EXPECT_EQ(Plays(gm->FailSound.name), 0);
    EXPECT_FALSE(shown(gm->FailedBox));
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Won);
}

} // namespace
} // namespace pt::test
