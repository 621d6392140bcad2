#pragma once
// The level controller: one per level scene ("MainScene", which holds all 14 levels side by side).
//
// At level start it reads which level to play, shows that level's root and briefing text, puts the
// kitten at the level's spawn point, hides the on-screen controls and starts the opening routine.
// During play it runs the per-frame loop (back key, the N shortcut, the briefing camera pan, the
// countdown), owns every dialog of the level and the timed level events, and at the end records
// progress and awards coins.
//
// Other components reach it through Instance, a reference set in the content, or a lookup on its
// object, which also carries its audio source (all the controller's sounds), CLProgress, QuestGame,
// TriggerScript and PlayerActive.
//
// Level ids 0..13 map to level slots (the index into Levels and PlayerSpawnPosition) that equal the
// id except that 6 and 8, and 9 and 11, swap. CutSceneNo and LongScene are indexed by the id.
// Each level's file holds its record (LevelRecord.hpp); these lists, the briefings, the slots, the
// openings and the level's own rules (the rate-us dialog, the time challenge, the attack buttons,
// the chase's watcher) are built from those records, in id order, when the scene is read.
//
// The code lives by concern: GameManager.cpp (the content table, the per-frame loop),
// GameManagerLevelStart.cpp (level start, the level records, slots, controls, coins),
// GameManagerOpening.cpp (the opening timeline, the briefing pan, the tutorial),
// GameManagerDialogs.cpp (the briefing box, pausing, the dialogs' buttons), GameManagerEnd.cpp
// (success and failure) and GameManagerCountdown.cpp (the countdowns and small timed events).
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Routine.hpp"
#include "game/level/LevelRecord.hpp"
#include "game/level/LongCutScene.hpp"
#include "game/level/StartCutScene.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Camera;
class Image;
class Text;
class Button;
class Canvas;
class AudioSource;
class Scene;
class LoadContext;

class GameManager : public Component {
public:
    // The running controller: set when it is created, cleared when it goes.
    static GameManager* Instance;

private:
    std::string key = "Level";

public:
    int ID = 0;
    int T_Score = 0;           // coin balance read at level start; the success award's base
    float TimeCount = 45;      // countdown seconds left
    bool successbool = false;  // set when the success dialog opens; nothing reads it
    bool StartScene = false;   // while the briefing camera pans
    bool TimeBool = false;     // while the countdown runs
    std::vector<ObjectHandle> Levels;               // level root per slot
    std::vector<ObjectHandle> PlayerSpawnPosition;  // spawn placement per slot
    std::vector<ObjectHandle> CfppButtons;          // control buttons: 0, 2 come and go with the controls; 1 after some briefings; 3, 4 the special attack
    std::vector<ObjectHandle> OffTigerLevel6;
    ObjectHandle Player;  // the kitten; child 0 the success camera, child 1 its overhead canvas
    ObjectHandle Mate;
    ObjectHandle PlayerKid;
    ObjectHandle Joystick;
    ObjectHandle TrackPad;
    ObjectHandle TriggerParticle;
    ObjectHandle HealthBar;
    ObjectHandle RacePos;
    ObjectHandle EnemyDeathBody;  // the latest creature carcass
    std::vector<ObjectHandle> DeathBodyObject;
    Ref<Camera> MainCamera;
    Ref<Image> ParkingFill;
    Ref<Image> SuccessBox;
    Ref<Image> FailedBox;
    Ref<Image> PauseBox;
    Ref<Image> SkipBox;
    Ref<Image> RateBox;
    Ref<Image> InfoBox;
    Ref<Image> MiniMap;
    Ref<Image> FadeImage;
    Ref<Image> VideoNotAvailPopup;
    Ref<Image> BackPoppImage;  // the dimming backdrop behind the dialogs
    Ref<Text> InfoText;
    Ref<Text> HealthText;
    Ref<Text> CoinsText;
    Ref<Button> levelup;
    Ref<Canvas> ButonsCanvas;
    Ref<Text> TimerText;  // its object's audio source plays the countdown beeps
    Ref<Text> PointsGetter;
    Ref<Text> RunText;    // the banner over a countdown
    // Optional: the failure dialog's message, said instead as TimeUpText when a countdown that
    // the points must beat runs out ("The kitten did not make it." would not be true then).
    Ref<Text> FailedText;
    std::string TimeUpText;
    Ref<Image> TimerImage;
    Ref<Image> RacePanel;
    Ref<Image> KidsBornImage;
    Ref<Button> ActionButton;
    Ref<Canvas> TutorialCanvas;  // its child count is the number of tutorial pages
    std::vector<Ref<Image>> TutorialPanel;
    std::string InfoString;
    SoundRef HitSound;
    SoundRef ButtonSound;
    SoundRef SuccessSound;
    SoundRef FailSound;
    std::vector<SoundRef> CountDownSound;
    SoundRef ManAngrySound;
    Ref<Camera> CutSceneCam;  // the briefing camera
    ClipRef PlayerEatAnim;
    std::vector<StartCutScene> CutSceneNo;  // by level id

private:
    Vec3 PartPos{};

public:
    std::vector<LongCutScene> LongScene;  // by level id

    // How the running level stands. It is played until it is won or failed, and then it stays
    // so: a countdown, a zone or a delayed call left over from before cannot turn it round.
    enum class Outcome { Playing, Won, Failed };

    static void Describe(TypeBuilder<GameManager>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRemove() override;

    // ---- level controller
    void LoadLevel();
    void PlayerPosiTion();
    void HideCanvas();
    void ShowCanvas();
    void HideGameGUI();
    void ShowGameGUI();
    void ButtonClickSound();
    void AddCoins(int CoinsAdd);
    void LevelComplete();
    void LevelUP();

    // ---- opening sequence and cut-scenes
    Routine f_LongStartScene();
    void f_StartCutScene();
    void OnFiestCamera();
    void AfterFirstCamera();
    void FadeImageFalse();
    Routine StartOk();
    void TutorialFun(int i);

    // ---- dialogs
    void ShowInfoBox();
    void HideInfoBox();
    void InfoOK();
    void Home();
    void Pause();
    void Resume();
    // The pause dialog's "How to play": the tutorial pages from the first, back to the dialog
    // after the last.
    void HowToPlay();
    void Restart();
    void SuccessNext();
    void SuccessRestart();
    void SkipWindow();
    void SkipYes();
    void SkipNO();
    void RateUs();
    void NoRate();
    void NotAvilableOff();
    void OnSuccessCam();
    void ShowSuccessBox();
    void OffSuccessCam();
    void ShowFailedBox();
    void FailedBox1();
    void ShowRateUs();

    // ---- timed challenges and level events
    Routine TimeChallangeLevel();
    Routine NaughtyCat();
    Routine PlaySoundEvery(float t, int times);
    void OffPlayerCanvas();
    void DialogueCheck();
    void f_GetFreeCoins();
    Routine TimeStopWait(float sec);
    Routine TimeStartWait();
    Routine OnSpecialUiAfterInfo();

    // ---- the end of the level
    Outcome outcome() const { return outcome_; }
    bool Over() const { return outcome_ != Outcome::Playing; }
    // Claims the win: true only for the first claim of a level still being played, so the
    // success sequence runs once and never after a failure.
    bool ClaimWin();

    // ---- pausing: one operation, for the pause dialog and anything else that must hold the game
    // Paused: game time stands still (countdowns, creatures, routines, delayed calls, physics),
    // the pause dialog is shown over its backdrop and the controls are hidden. Unpaused: the time
    // scale, the backdrop and every control come back exactly as they were when it paused.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // ---- what the kitten may take from the player, whatever the device
    // Movement (stick or keys, jump, sprint) only while the joystick is shown; bites, the special
    // attack and eating only while the control buttons are; neither once the level is over or
    // while it is paused. A scene without a level controller (the test yards) leaves it free.
    static bool KittenMoves(const Scene& scene);
    static bool KittenActs(const Scene& scene);

    // ---- the skip dialog's reward: the next level is unlocked and the selector opens
    void SkipLevel();

    // The level slot of a level id, as its level file gives it (6 and 8, and 9 and 11, trade
    // places); an id with no level keeps its own number.
    int SlotOf(int levelId) const;
    // How many levels the level files hold; ids run 0..LevelCount() - 1.
    int LevelCount() const { return static_cast<int>(records_.size()); }
    // The controller's own audio source, which plays all its sounds.
    AudioSource& Speaker() const;

private:
    // The level files' records: builds the per-level lists, refusing a gap or a duplicate in the
    // ids or slots, a step of an opening that names no kind and a rule out of its range.
    void TakeLevels(std::vector<LevelRecord>& levels, LoadContext& ctx);
    // Each level's record by id: its slot, briefing, opening, reward and rules (its root and spawn
    // point are in Levels and PlayerSpawnPosition, its cut-scenes in CutSceneNo and LongScene).
    std::vector<LevelRecord> records_;
    // The running level's record; null when the stored id names no level.
    const LevelRecord* Running() const;

    // The player went away (the window lost its focus, the app went to the background, the pad
    // was pulled out): the pause dialog, game time standing still.
    void PauseWhileAway();
    bool tutorialFromPause_ = false;  // the pages were opened from the pause dialog
    Object* SuccessCamera() const;
    // The running level's watcher (if it has one) set off after the kitten, or stopped.
    void SetWatcherChasing(bool on);
    AnimatorParameter throw_{"throw"};
    static const GameManager* Of(const Scene& scene);
    bool PlayOn() const { return !Over() && !paused_; }

    Outcome outcome_ = Outcome::Playing;
    // The running countdown ends the level in failure when it runs out (the time challenge: the
    // points were not reached in time) rather than in success (the chase: the kitten got away).
    bool timeOutFails_ = false;

    bool paused_ = false;
    struct Held {
        ObjectHandle object;
        bool shown;
    };
    std::vector<Held> beforePause_;  // the controls and the backdrop as they were
    float timeScaleBeforePause_ = 1;
};

} // namespace pt
