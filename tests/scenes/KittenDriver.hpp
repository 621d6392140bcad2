#pragma once
// Drives the real kitten of the level scene the way a player does, through the input service
// only: "Mouse X" turns the follow camera, and while the stick is off centre the camera's yaw is
// the kitten's heading; "Vertical" walks it ahead; "Fire1" bites. Nothing moves the kitten but its
// own mover, and each frame checks that it stays on the ground and within its walk. Buttons on
// the screen are tapped where they are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tests/scenes/SteeringMath.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "game/level/GameManager.hpp"
#include "game/player/AttackBehaviour.hpp"
#include "game/player/PlayerMove.hpp"
#include "support/World.hpp"

namespace pt::test {

// A finger tap in the middle of a shown button, through the input service and the UI's hit-test;
// two frames played.
inline void TapOn(World& w, const Object& button) {
    auto* rect = button.Get<RectTransform>();
    ASSERT_NE(rect, nullptr) << button.Path();
    w->input().Tap(w->ui().ScreenRect(*rect).center());
    w.Frames(2);
}

class KittenDriver {
public:
    explicit KittenDriver(World& world) : w(world) {}

    // Steps frames until done() holds; false after `limit` seconds of game time.
    bool StepUntil(const std::function<bool()>& done, double limit) {
        double end = w->time().time + limit;
        while (!done()) {
            if (w->time().time > end) return false;
            w.Frames(1);
        }
        return true;
    }

    // Walks the kitten toward `target` until stop() holds.
    bool Steer(Vec3 target, const std::function<bool()>& stop, double limit = 20) {
        Begin();
        bool ok = StepUntil([&] {
            if (Strayed()) return true;
            if (stop()) return true;
            float turn = Aim(target);
            w->input().SetAxis("Vertical", std::abs(turn) < 20 ? 1.0f : 0.0f);
            return false;
        }, limit);
        Release();
        return ok && !strayed_;
    }

    // Turns the kitten on the spot until it faces `target` within `degrees`.
    bool Face(Vec3 target, float degrees, double limit = 5) {
        Begin();
        bool ok = StepUntil([&] {
            if (Strayed()) return true;
            Vec3 to = Flat(target - kitten()->transform.position());
            Vec3 heading = kitten()->transform.forward();
            float facing = WrapDegrees(Degrees(std::atan2(to.x, to.z)) - Degrees(std::atan2(heading.x, heading.z)));
            if (std::abs(facing) < degrees) return true;
            Aim(target);
            w->input().SetAxis("Vertical", 0.01f);
            return false;
        }, limit);
        Release();
        return ok && !strayed_;
    }

    // Chases the creature at `path` and bites it until it is gone: the bite goes in only once the
    // kitten faces it from within reach, with the stick let go for that frame so the press does
    // not halt the kitten, and never while the last attack still holds the lock. With
    // `holdForward` the stick stays forward through the bite, as a player running after a fleeing
    // chicken holds it, and is let go for a frame only once the bite is over, to end its halt.
    bool Hunt(const std::string& path, double limit = 30, bool holdForward = false) {
        Begin();
        AttackBehaviour* attack = kitten()->Get<AttackBehaviour>();
        Input& in = w->input();
        bool ok = StepUntil([&] {
            in.SetButton("Fire1", false);
            if (Strayed()) return true;
            Object* prey = w->Find(path);
            if (!prey) return true;
            Vec3 to = Flat(prey->transform.position() - kitten()->transform.position());
            float d = Length(to);
            float turn = Aim(prey->transform.position());
            Vec3 heading = kitten()->transform.forward();
            float facing = WrapDegrees(Degrees(std::atan2(to.x, to.z)) - Degrees(std::atan2(heading.x, heading.z)));
            if (d < kBiteFrom && std::abs(facing) < 15 && !attack->attack) {
                in.SetButton("Fire1", true);
                in.SetAxis("Vertical", holdForward ? 1.0f : 0.0f);
                in.SetAxis("Mouse X", 0);
                ++bites;
                return false;
            }
            if (holdForward) {
                const bool halted = kitten()->Get<PlayerMove>()->speed == 0;
                in.SetAxis("Vertical", attack->attack || !halted ? 1.0f : 0.0f);
                return false;
            }
            // Close in at a walk and keep pace once near (a chicken backs away at 2 m/s), but never
            // push into the creature, whose back the kitten's step would climb; the least touch of
            // the stick keeps the kitten turning with the camera.
            float ahead = 0.01f;
            if (std::abs(turn) < 20 && d > 0.9f) ahead = 1;
            else if (std::abs(turn) < 20 && d > 0.7f) ahead = 0.35f;
            in.SetAxis("Vertical", ahead);
            return false;
        }, limit);
        in.SetButton("Fire1", false);
        Release();
        return ok && !strayed_;
    }

    // A finger tap in the middle of the button at `path` (see TapOn).
    void TapButton(const std::string& path) {
        Object* o = w->Find(path);
        ASSERT_NE(o, nullptr) << path;
        TapOn(w, *o);
    }

    Object* kitten() { return GameManager::Instance->Player.Get(); }

    int bites = 0;  // bites pressed by Hunt

private:
    // From the kitten's centre to a creature's: a bite cast of reach 2 from a sphere of the
    // kitten's radius 0.3 finds a rat or chicken within this even when it backs away at 2 m/s for
    // the 0.6 s until the bite lands (1.15 + 1.2 < 2 + 0.3 + a chicken's 0.16).
    static constexpr float kBiteFrom = 1.15f;
    static constexpr float kDt = 1.0f / 60.0f;
    // A frame of the walk at 6 m/s, with half as much again to spare.
    static constexpr float kMaxStep = 6.0f * kDt * 1.5f;

    void Begin() {
        last_ = kitten()->transform.position();
        strayed_ = false;
    }
    void Release() {
        w->input().SetAxis("Mouse X", 0);
        w->input().SetAxis("Vertical", 0);
        w.Frames(1);
    }
    // Turns the view toward the target; the turn still to go, in degrees.
    float Aim(Vec3 target) {
        Vec3 to = target - kitten()->transform.position();
        Vec3 view = GameManager::Instance->MainCamera->object().transform.forward();
        float turn = steering::TurnTo(view, to);
        w->input().SetAxis("Mouse X", steering::LookFor(turn));
        return turn;
    }
    bool Strayed() {
        Object* k = kitten();
        if (!k) {
            // Bitten to death: its body is left, not the kitten.
            if (!strayed_) ADD_FAILURE() << "the kitten is gone: it died";
            strayed_ = true;
            return true;
        }
        auto* mover = k->Get<CharacterMover>();
        Vec3 at = k->transform.position();
        // The mover rests up to a skin width above the ground (y = 0).
        bool onGround = at.y > -0.01f && at.y < mover->skinWidth + 0.01f && mover->isGrounded();
        if (Distance(at, last_) > kMaxStep || !onGround) {
            ADD_FAILURE() << "the kitten went from " << Str(last_) << " to " << Str(at)
                          << (mover->isGrounded() ? "" : ", not grounded");
            strayed_ = true;
        }
        last_ = at;
        return strayed_;
    }

    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
    static float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    World& w;
    Vec3 last_;
    bool strayed_ = false;
};

} // namespace pt::test
