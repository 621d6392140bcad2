#pragma once
// Plays a checkpoint level of the real "MainScene" on foot: the level's stages read from its
// content along their chain, the way between them checked for colliders, and the kitten walked
// from stage to stage on the movement axes like a player would, the action button tapped where
// one waits.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scenes/SteeringMath.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Physics.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/objectives/QuestGame.hpp"
#include "tests/scenes/KittenDriver.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {

class LevelRouteTest : public MainSceneTest {
protected:
    // The level's checkpoints (under `root`, e.g. "Levels/Level07") along their chain, from the
    // one shown now; every checkpoint of the level must be on it, and it must end.
    std::vector<DirectionCheckpoint*> Chain(const std::string& root) {
        std::vector<DirectionCheckpoint*> all;
        for (auto* cp : w->FindAll<DirectionCheckpoint>())
            if (cp->object().Path().rfind(root + "/", 0) == 0) all.push_back(cp);
        std::vector<DirectionCheckpoint*> shownNow;
        for (auto* cp : all)
            if (cp->object().activeInHierarchy()) shownNow.push_back(cp);
        EXPECT_EQ(shownNow.size(), 1u) << "one stage at a time";
        std::vector<DirectionCheckpoint*> chain;
        std::set<Object*> seen;
        for (DirectionCheckpoint* cp = shownNow.empty() ? nullptr : shownNow[0]; cp;) {
            if (!seen.insert(&cp->object()).second) {
                ADD_FAILURE() << "the chain runs in a circle at " << cp->object().Path();
                break;
            }
            chain.push_back(cp);
            cp = cp->NextParticle ? cp->NextParticle->Get<DirectionCheckpoint>() : nullptr;
        }
        EXPECT_EQ(chain.size(), all.size()) << "every checkpoint of the level is on the chain";
        return chain;
    }

    // The same stages as handles, which turn empty as each visited stage goes.
    std::vector<ObjectHandle> Stages(const std::string& root) {
        std::vector<ObjectHandle> stages;
        for (DirectionCheckpoint* cp : Chain(root)) stages.push_back(cp->object());
        return stages;
    }

    QuestGame& quest() { return *gm->object().Get<QuestGame>(); }
    Object& kitten() { return *gm->Player; }

    // The first collider a kitten-sized ball meets going in a straight line between two points on
    // the ground, or "" when the way is clear. Hidden objects and trigger zones do not block.
    std::string Blocker(Vec3 from, Vec3 to) {
        const Vec3 up{0, kBallHeight, 0};
        from.y = to.y = 0;
        Vec3 way = to - from;
        QueryOptions options;
        options.ignore = kitten();
        auto hit = w->physics().SphereCast(from + up, kKittenRadius, way, way.Length(), options);
        return hit ? hit->object->Path() : "";
    }

    // Every leg of the walk from the level's spawn point through its stages in chain order, and
    // on through `after`, is clear of colliders.
    void ExpectClearWayFromSpawn(const std::string& root, const std::vector<Vec3>& after = {}) {
        Vec3 from = find(root + "/Spawn").transform.position();
        auto leg = [&](Vec3 to, const std::string& name) {
            EXPECT_EQ(Blocker(from, to), "") << "on the way to " << name;
            from = to;
        };
        for (DirectionCheckpoint* cp : Chain(root)) leg(cp->transform().position(), cp->object().Path());
        for (Vec3 to : after) leg(to, Str(to));
    }

    // Walks the kitten to `target` until `arrived()` holds, steered like a player steers it:
    // "Mouse X" turns the follow camera toward the target and, once the view points roughly
    // there, "Vertical" walks it ahead (the camera turns it to its own yaw). Every frame it must
    // stand on the ground and move no further than its walk allows, so nothing carries it but its
    // own mover.
    bool Reach(Vec3 target, const std::function<bool()>& arrived, double limit = 20) {
        Input& in = w->input();
        Object& camera = gm->MainCamera->object();
        auto* mover = kitten().Get<CharacterMover>();
        if (!mover) {
            ADD_FAILURE() << "the kitten has no character mover to walk with";
            return false;
        }
        Vec3 last = kitten().transform.position();
        const float ground = last.y;
        bool ok = false;
        double end = now() + limit;
        while (now() < end) {
            Vec3 at = kitten().transform.position();
            bool onGround = std::abs(at.y - ground) < mover->skinWidth + 0.02f && mover->isGrounded();
            if (Distance(at, last) > kMaxStep || !onGround) {
                ADD_FAILURE() << "the kitten went from " << Str(last) << " to " << Str(at) << (onGround ? "" : ", off the ground");
                break;
            }
            last = at;
            if (arrived()) {
                ok = true;
                break;
            }
            Vec3 to = target - at;
            Vec3 view = camera.transform.forward();
            float turn = steering::TurnTo(view, to);
            in.SetAxis("Mouse X", steering::LookFor(turn));
            in.SetAxis("Vertical", std::abs(turn) < 20 ? 1.0f : 0.0f);
            w.Frames(1);
        }
        in.SetAxis("Mouse X", 0);
        in.SetAxis("Vertical", 0);
        w.Frames(1);
        return ok;
    }

    // A finger tap on a shown button, as a player taps it.
    void Tap(const Object& button) { TapOn(w, button); }

    // Walks into a checkpoint and does what it asks: its action on entry, or the action button
    // tapped once the zone has armed it. True when the action ran: the next stage is shown or,
    // at the last, the level-success sequence has begun.
    bool Visit(DirectionCheckpoint& cp) {
        ObjectHandle next = cp.NextParticle;
        ObjectHandle self = cp.object();
        int successes = Plays(gm->SuccessSound.name);
        auto acted = [&] { return next ? next->activeInHierarchy() : Plays(gm->SuccessSound.name) > successes; };
        bool button = static_cast<bool>(cp.ActionButton);
        Vec3 at = cp.transform().position();
        if (!Reach(at, [&] { return button ? (self && cp.armed()) : acted(); })) {
            ADD_FAILURE() << "the kitten does not reach " << self->Path();
            return false;
        }
        if (button) {
            EXPECT_TRUE(shown(gm->ActionButton)) << "standing in " << self->Path() << " shows the action button";
            Tap(gm->ActionButton->object());
            EXPECT_FALSE(shown(gm->ActionButton)) << "the action hides the button";
        }
        return acted();
    }

    // The controls come back a few seconds after an action; a player waits for them.
    void WaitForControls() {
        double end = now() + 5;
        while (!gm->Joystick->activeInHierarchy() && now() < end) w.Frames(1);
        EXPECT_TRUE(gm->Joystick->activeInHierarchy()) << "the controls come back";
    }

    // The level-success sequence of one win: the sound once, the success camera on the kitten,
    // the success box 3 s in with the award, and a second later the next level recorded.
    void ExpectWon(int level) {
        EXPECT_EQ(Plays(gm->SuccessSound.name), 1) << "the level is completed once";
        ExpectSuccessShotOfTheKitten();
        w.Seconds(3.1);
        EXPECT_TRUE(shown(gm->SuccessBox));
        EXPECT_EQ(store().ReadInt("TotalMoney"), 200);
        EXPECT_EQ(gm->CoinsText->text, "200") << "the counter behind the dialog shows the award";
        w.Seconds(1);
        EXPECT_EQ(store().ReadInt("Level"), level + 1);
        EXPECT_EQ(store().ReadInt("SavedLevel"), level + 1);
        EXPECT_EQ(Plays(gm->SuccessSound.name), 1);
    }

    static constexpr float kKittenRadius = 0.3f;
    static constexpr float kBallHeight = 0.4f;  // the ball's centre: clear of the ground, at the kitten's chest
    // A frame of the walk at 6 m/s, with half as much again to spare.
    static constexpr float kMaxStep = 6.0f * kDt * 1.5f;

};

} // namespace pt::test
