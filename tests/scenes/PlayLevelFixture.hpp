#pragma once
// Plays a level of the real "MainScene" the way a player would: the movement axes steer the real
// kitten (one unit of "Mouse X" turns the follow camera 5 degrees, and "Vertical" walks the kitten
// along the camera's yaw), and only while the joystick is shown. For the points levels it runs at
// the nearest scoring target, again and again, until the level's goal is reached.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/scenes/SteeringMath.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/objectives/AddForce.hpp"
#include "game/objectives/QuestGame.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {

class PlayLevelTest : public MainSceneTest {
protected:
    QuestGame* quest = nullptr;

    // Through the opening and the briefing to the controls of `level`.
    void Begin(int level) {
        PlayToControls(level);
        quest = gm->object().Get<QuestGame>();
        ASSERT_NE(quest, nullptr);
        w.Frames(1);
    }

    Object& kitten() { return *gm->Player; }
    // Half the width of the running level's square play area, about the centre of its ground: the
    // farm levels (5, 9, 13) are fenced 20 m out on wider ground, the others end at their
    // ground's edge, 15 m out, with or without a wall.
    float PlayAreaHalf() const { return gm->ID == 5 || gm->ID == 9 || gm->ID == 13 ? 20.0f : 15.0f; }
    Vec3 at() { return kitten().transform.position(); }
    std::string LevelRoot() const { return gm->Levels[static_cast<size_t>(gm->SlotOf(gm->ID))]->Path() + "/"; }

    // The shown targets of the running level; scoring ones, or push-only ones.
    std::vector<AddForce*> Targets(bool scoring) {
        std::vector<AddForce*> out;
        const std::string root = LevelRoot();
        for (AddForce* t : w->FindAll<AddForce>())
            if (t->object().Path().rfind(root, 0) == 0 && t->object().activeInHierarchy() && t->pushOnly() != scoring) out.push_back(t);
        return out;
    }

    // What makes a points level playable: every target a dynamic body with a collider, light
    // enough to knock about, inside the level's walls; one hit of each scoring target is enough
    // for the goal (unless the level is a race against time, where the same ones are hit again);
    // and a few push-only ones. Returns the points of one hit of each.
    int ExpectKnockableTargets(int goal, size_t atLeastPushOnly, bool eachOnceIsEnough = true) {
        EXPECT_EQ(quest->scoreTarget(), goal);
        const Vec3 centre = gm->Levels[static_cast<size_t>(gm->SlotOf(gm->ID))]->transform.position();
        int sum = 0;
        for (bool scoring : {true, false}) {
            for (AddForce* t : Targets(scoring)) {
                const std::string path = t->object().Path();
                auto* body = t->object().Get<Rigidbody>();
                EXPECT_TRUE(body && body->isDynamic()) << path;
                EXPECT_NE(t->object().Get<Collider>(), nullptr) << path;
                if (body) {
                    EXPECT_LE(body->mass, 3.0f) << path << " is too heavy for a kitten";
                }
                EXPECT_GT(t->forcePower(), 0) << path;
                Vec3 p = t->transform().position() - centre;
                EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), 14.0f) << path << " is outside the yard";
                if (scoring) {
                    EXPECT_GT(t->scoreAdd(), 0) << path;
                    sum += t->scoreAdd();
                }
            }
        }
        if (eachOnceIsEnough) {
            EXPECT_GE(sum, goal) << "one hit of each scoring target reaches the goal";
        }
        EXPECT_GE(Targets(false).size(), atLeastPushOnly) << "push-only targets";
        return sum;
    }

    // Nothing on the log but the game's own notes.
    void ExpectQuietLog() {
        for (const LogEntry& e : w.log().Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
    }

    // The dialog a player closes before going on: level 3's rate-us box.
    void CloseRateBox() {
        if (shown(gm->RateBox)) Click("GameCanvas/RateBox/Later");
    }

    // Steps until the kitten takes the stick (after a lead-in, with a dialog closed); false after
    // `limit` seconds.
    bool WaitForControls(double limit = 10) {
        const double end = now() + limit;
        while (now() < end) {
            CloseRateBox();
            if (shown(gm->Joystick) && GameManager::KittenMoves(w.scene())) return true;
            w.Frames(1);
        }
        return false;
    }

    // Steers toward where(), every frame, until stop() holds; false after `limit` seconds. The
    // kitten must never move further in a frame than a sprint allows: nothing but its own mover
    // carries it.
    bool Steer(const std::function<Vec3()>& where, const std::function<bool()>& stop, double limit, bool sprint = false) {
        Input& in = w->input();
        Object* camera = &gm->MainCamera->object();
        const double end = now() + limit;
        Vec3 last = at();
        bool ok = false;
        while (now() < end) {
            if (Distance(at(), last) > kMaxStep) {
                ADD_FAILURE() << "the kitten jumped from " << Str(last) << " to " << Str(at());
                break;
            }
            last = at();
            if (stop()) {
                ok = true;
                break;
            }
            CloseRateBox();
            const bool controls = shown(gm->Joystick);
            Vec3 to = where() - at();
            Vec3 view = camera->transform.forward();
            float turn = steering::TurnTo(view, to);
            in.SetAxis("Mouse X", controls ? steering::LookFor(turn) : 0.0f);
            in.SetAxis("Vertical", controls && std::abs(turn) < 25 ? 1.0f : 0.0f);
            in.SetButton("Sprint", controls && sprint);
            w.Frames(1);
        }
        in.SetAxis("Mouse X", 0);
        in.SetAxis("Vertical", 0);
        in.SetButton("Sprint", false);
        return ok;
    }

    // Runs at the nearest scoring target until the level's points goal is reached; a target just
    // hit, or one the kitten could not get at for a few seconds, is left alone for a while.
    bool PlayForPoints(double limit) {
        const double end = now() + limit;
        std::map<AddForce*, double> restUntil;
        auto done = [&] { return quest->scoreCollected() >= quest->scoreTarget(); };
        while (!done() && now() < end) {
            AddForce* next = nullptr;
            float best = 1e9f;
            for (AddForce* t : Targets(true)) {
                if (restUntil.count(t) && restUntil[t] > now()) continue;
                float d = Distance(t->transform().position(), at());
                if (d < best) best = d, next = t;
            }
            if (!next) {
                w.Frames(1);
                continue;
            }
            const int hits = Plays(gm->HitSound.name);
            Object* target = &next->object();
            Steer([&] { return target->transform.position(); },
                  [&] { return Plays(gm->HitSound.name) > hits || done(); }, std::min(6.0, end - now()));
            ++tries;
            restUntil[next] = now() + (Plays(gm->HitSound.name) > hits ? 1.0 : 8.0);
        }
        return done();
    }

    int tries = 0;  // targets run at by PlayForPoints

    // A frame of a sprint at 12 m/s, with half as much again to spare.
    static constexpr float kMaxStep = 12.0f * kDt * 1.5f;
};

} // namespace pt::test
