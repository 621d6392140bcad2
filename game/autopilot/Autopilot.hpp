#pragma once
// Plays the game as a player would, through the input service only: the stick and look axes, the
// buttons, the Back key, and taps at the screen points where buttons are drawn (the same
// hit-testing a finger goes through). It reads the scene it is in to choose: on "MainMenu" it
// presses Play; in the shop it buys one look once it can afford one, wears it and plays on; on the
// selector it picks the newest open level; in a level it closes the briefing, walks the route of
// checkpoints (pressing the action button where one waits) and knocks scoring targets about until
// the points goal, and on success takes the next button. When level 13 is won it goes back to the
// main menu and rests.
//
// Its object is kept across scene loads and is made before any scene object, so its per-frame
// update comes first and its inputs are read in the next input phase. Every choice follows from
// the scene and the frame count, so a run repeats exactly and a recording of it replays to the
// same end. The first press a player makes on a live device hands control back for good.
#include <cstdint>
#include <map>
#include <string>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

class Object;
class Scene;
class GameManager;

class Autopilot : public Component {
public:
    // Makes the kept object with an autopilot on it; call before the first scene loads.
    static Autopilot& Install(Scene& scene);

    // Frames a button must have been reachable before it is tapped, and frames after a tap before
    // the next choice: a player's pace, and time for a slide-in to settle.
    static constexpr int kSettleFrames = 20;
    static constexpr int kAfterTapFrames = 30;
    // A target the kitten could not get at in this much game time is left alone for a while.
    static constexpr double kGiveUpSeconds = 5.0;
    static constexpr double kRestSeconds = 8.0;
    // From the kitten's centre to a creature's: a bite cast of reach 2 from a sphere of the
    // kitten's radius 0.3 finds a rat or chicken within this even when it backs away at 2 m/s for
    // the 0.6 s until the bite lands.
    static constexpr float kBiteFrom = 1.15f;
    // The ring the kitten keeps round a yard's middle away from a watcher (metres), and how far
    // ahead on it it aims (radians).
    static constexpr float kEvadeRadius = 5.5f;
    static constexpr float kEvadeLead = 0.6f;
    // Within this (radians) of the far side the kitten keeps its way round rather than turn about.
    static constexpr float kEvadeKeepWay = 0.5f;
    // A corner of the way closer than this (metres) counts as passed.
    static constexpr float kCornerReached = 0.5f;

    bool active() const { return active_; }
    bool finished() const { return finished_; }  // level 13 won and back on the main menu

    void OnUpdate() override;

private:
    void Menu();
    void Shop();
    void Selector();
    void Level(GameManager& gm);
    void Play(GameManager& gm);
    // Steers the kitten toward `target`; the remaining distance on the ground.
    float SteerTo(GameManager& gm, Vec3 target, bool sprint = false);
    // Closes in on a creature and bites it once facing it from within reach.
    void Hunt(GameManager& gm, Vec3 prey);
    // Runs round the middle of the level, toward the side away from the watcher.
    void Evade(GameManager& gm, Vec3 watcher);
    void ReleaseStick();

    // Taps the middle of the button at `path` once a tap there has reached it for kSettleFrames;
    // true when it tapped.
    bool TapWhenReady(const std::string& path);
    bool Shown(const std::string& path) const;

    bool active_ = true;
    bool finished_ = false;
    bool browsed_ = false;     // stepped past the look worn at the shop's start
    bool bought_ = false;      // one look bought this run
    bool wearing_ = false;     // and put on
    bool backPressed_ = false;
    uint64_t frame_ = 0;
    uint64_t quietUntil_ = 0;  // no new choice before this frame
    uint64_t seenPresses_ = 0;
    std::string scene_;        // the scene of the last update
    std::map<std::string, int> ready_;  // button path: frames a tap would have reached it

    // The kitten's current aim in a level.
    std::string aim_;
    double aimSince_ = 0;
    float aimBest_ = 1e9f;
    std::map<std::string, double> restUntil_;  // targets left alone until then (game time)
    int scoreSeen_ = -1;
    float evadeWay_ = -1;
};

} // namespace pt
