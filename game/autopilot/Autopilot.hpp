#pragma once
// Plays the game as a player would, through the input service only: the stick and look axes, the
// buttons, the Back key, and taps at the screen points where buttons are drawn (the same
// hit-testing a finger goes through). It reads the scene it is in to choose: on "MainMenu" it
// presses Play; in the shop it buys one look once it can afford one, wears it and plays on (once
// its coins reach the price it saw there, it goes back from the selector through the main menu to
// the shop); on the selector it picks the newest open level; in a level it closes the briefing,
// walks the route of checkpoints (pressing the action button where one waits), knocks scoring
// targets about until the points goal, hunts creatures and carries a carcass home, runs from a
// watcher until the countdown is out, and on success takes the next button. When level 13 is won
// it goes back to the main menu and rests.
//
// Its object is kept across scene loads and is made before any scene object, so its per-frame
// update comes first and its inputs are read in the next input phase. Every choice follows from
// the scene and the frame count, so a run repeats exactly and a recording of it replays to the
// same end. The first press a player makes on a live device hands control back for good.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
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
    // From the kitten's centre to a creature's: a bite cast of reach 2 from a sphere of the
    // kitten's radius 0.3 finds a rat or chicken within this even when it backs away at 2 m/s for
    // the 0.6 s until the bite lands.
    static constexpr float kBiteFrom = 1.15f;
    // Away from a watcher the kitten runs a loop round the middle of the level's walking mesh, the
    // widest ring whose points all lie on open ground, this far inside it (metres) to keep off
    // what bounds it. A watcher at half the kitten's speed who heads for where it is never gains
    // on a loop: he falls onto an inner ring and trails it.
    static constexpr float kLoopClearance = 0.75f;
    static constexpr int kLoopPoints = 32;
    // How far ahead along the loop the kitten aims (metres).
    static constexpr float kLoopLead = 3.0f;
    // The kitten turns about only when the watcher's sight stands ahead on its way, within this
    // of its reach (metres), and then keeps its new way for kTurnAboutHold seconds, so it never
    // dithers while he circles behind it. Within kSprintNear of his reach it sprints.
    static constexpr float kTurnAboutNear = 6.0f;
    static constexpr double kTurnAboutHold = 3.0;
    static constexpr float kSprintNear = 3.0f;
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
    // Runs the loop round the level away from a watcher whose sight zone fails the level.
    void Evade(GameManager& gm, const Object& sight);
    // The loop's middle and radius, from the walking mesh under the kitten; false without one.
    bool MakeLoop(Vec3 from);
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
    int lookPrice_ = 0;        // the price of the look for sale seen in the shop, 0 before
    uint64_t frame_ = 0;
    uint64_t quietUntil_ = 0;  // no new choice before this frame
    uint64_t seenPresses_ = 0;
    std::string scene_;        // the scene of the last update
    std::map<std::string, int> ready_;  // button path: frames a tap would have reached it

    ObjectHandle level_;       // the controller's object of the level being played
    // The kitten's current aim in a level.
    std::string aim_;
    double aimSince_ = 0;
    float aimBest_ = 1e9f;
    std::map<std::string, double> restUntil_;  // targets just hit, left alone until then (game time)
    std::set<std::string> outOfReach_;          // targets given up until the next hit
    int scoreSeen_ = -1;
    // The loop of an evasion, made once a level, and the way round it (+1 or -1, 0 until chosen).
    bool loopMade_ = false;
    Vec3 loopCentre_{};
    float loopRadius_ = 0;
    float evadeWay_ = 0;
    double turnedAbout_ = -1e9;
};

} // namespace pt
