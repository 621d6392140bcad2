#include "game/level/GameManager.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/CLProgress.hpp"
#include "game/objectives/TriggerScript.hpp"
#include "game/player/Patrol.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "game/player/PlayerActive.hpp"
#include "game/player/PlayerMove.hpp"

namespace pt {

GameManager* GameManager::Instance = nullptr;

namespace {

struct LevelRow {
    int id;
    const char* briefing;
};

// Tested in this order; the slot comes from SlotOf.
constexpr std::array<LevelRow, 14> kLevelTable{{
    {0, "Follow the map and reach at checkpoint."},
    {1, "Hit the gift boxes and gain points."},
    {2, "Collect the fish point and enjoy in pool."},
    {3, "Hit items in house and gain points."},
    {4, "Eat biscuit and don't get caught for 45 sec."},
    {5, "Kill two enemies rat and complete the level."},
    {8, "Hit multiple footbal and get 150 points."},
    {7, "Collect multiple checkpoints and complete the level."},
    {6, "You are a homeless kitten. Creat a home for yourself."},
    {11, "Collect and save some food for yourself."},
    {10, "Collect 250 points by hiting those balls and boxes."},
    {9, "Hunt the chicken and take her to home."},
    {12, "Collect only 250 points by hitting objects inside the house."},
    {13, "Hunt 2 chicken and a rat to complete this level."},
}};

void Show(const ObjectHandle& o) { o->Show(); }
void Hide(const ObjectHandle& o) { o->Hide(); }
template <class T>
void Show(const Ref<T>& c) { c->object().Show(); }
template <class T>
void Hide(const Ref<T>& c) { c->object().Hide(); }
void Show(const Ref<Text>& t, std::string text) {
    t->text = std::move(text);
    t->object().Show();
}

// A float as the shortest decimal that reads back the same: 90 shows "90", 44.5 shows "44.5".
std::string FormatPlain(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The countdown display: rounded to the nearest whole second, halves to even (2.5 shows "2").
std::string FormatWhole(float v) {
    return std::to_string(static_cast<long>(std::nearbyint(v)));
}

void SetAnimatorBool(const ObjectHandle& o, std::string_view flag, bool on) {
    o->Get<Animator>()->SetBool(flag, on);
}

// The success shot: the camera's own placement beside the kitten, turned about the kitten (the
// nearest turn first) until a sphere as wide as the lens's room passes from the kitten to it
// without touching anything solid. Where every side is walled in, the side with the most room,
// pulled in to where the sweep stopped. Either way the camera looks at the kitten.
void FrameKitten(Physics& physics, Object& camera, Object& kitten) {
    constexpr float kLensRoom = 0.2f;      // m kept clear round the camera
    constexpr float kKittenMiddle = 0.4f;  // m above the kitten's feet
    constexpr float kTurns[] = {0, 45, -45, 90, -90, 135, -135, 180};
    const Transform& k = kitten.transform;
    const Vec3 middle = k.position() + Vec3::Up() * kKittenMiddle;
    const Vec3 offset = camera.transform.localPosition;
    QueryOptions options;
    options.ignore = kitten.handle();

    Vec3 best = middle;
    float bestRoom = -1;
    for (float turn : kTurns) {
        const Vec3 spot = k.position() + k.rotation() * (Quat::Euler(0, turn, 0) * offset);
        const Vec3 way = spot - middle;
        const float length = way.Length();
        if (length <= 0) continue;
        auto hit = physics.SphereCast(middle, kLensRoom, way, length, options);
        if (!hit) {
            best = spot;
            break;
        }
        if (hit->distance > bestRoom) {
            bestRoom = hit->distance;
            best = middle + way * (hit->distance / length);
        }
    }
    camera.transform.SetPosition(best);
    camera.transform.LookAt(middle);
}

void SetWatcherMoving(Object& watcher, bool on) {
    watcher.Get<Patrol>()->SetEnabled(on);
    watcher.Get<NavAgent>()->SetEnabled(on);
}

} // namespace

// The level table, the opening routine and the countdown use these without testing them, so a
// level scene that lacks one is refused when it is read rather than failing in play.
void GameManager::Describe(TypeBuilder<GameManager>& t) {
    t.Field("ID", &GameManager::ID);
    t.Field("T_Score", &GameManager::T_Score);
    t.Field("TimeCount", &GameManager::TimeCount);
    t.Field("successbool", &GameManager::successbool);
    t.Field("StartScene", &GameManager::StartScene);
    t.Field("TimeBool", &GameManager::TimeBool);
    t.Field("Levels", &GameManager::Levels).Required(14);
    t.Field("PlayerSpawnPosition", &GameManager::PlayerSpawnPosition).Required(14);
    t.Field("CfppButtons", &GameManager::CfppButtons).Required(3);
    t.Field("OffTigerLevel6", &GameManager::OffTigerLevel6);
    t.Field("Player", &GameManager::Player).Required();
    t.Field("Mate", &GameManager::Mate);
    t.Field("PlayerKid", &GameManager::PlayerKid);
    t.Field("Joystick", &GameManager::Joystick).Required();
    t.Field("TrackPad", &GameManager::TrackPad).Required();
    t.Field("TriggerParticle", &GameManager::TriggerParticle);
    t.Field("HealthBar", &GameManager::HealthBar);
    t.Field("RacePos", &GameManager::RacePos);
    t.Field("EnemyDeathBody", &GameManager::EnemyDeathBody);
    t.Field("DeathBodyObject", &GameManager::DeathBodyObject);
    t.Field("MainCamera", &GameManager::MainCamera).Required();
    t.Field("ParkingFill", &GameManager::ParkingFill);
    t.Field("SuccessBox", &GameManager::SuccessBox).Required();
    t.Field("FailedBox", &GameManager::FailedBox).Required();
    t.Field("PauseBox", &GameManager::PauseBox).Required();
    t.Field("SkipBox", &GameManager::SkipBox).Required();
    t.Field("RateBox", &GameManager::RateBox).Required();
    t.Field("InfoBox", &GameManager::InfoBox).Required();
    t.Field("MiniMap", &GameManager::MiniMap);
    t.Field("FadeImage", &GameManager::FadeImage);
    t.Field("VideoNotAvailPopup", &GameManager::VideoNotAvailPopup).Required();
    t.Field("BackPoppImage", &GameManager::BackPoppImage).Required();
    t.Field("InfoText", &GameManager::InfoText).Required();
    t.Field("HealthText", &GameManager::HealthText);
    t.Field("CoinsText", &GameManager::CoinsText).Required();
    t.Field("levelup", &GameManager::levelup);
    t.Field("ButonsCanvas", &GameManager::ButonsCanvas).Required();
    t.Field("TimerText", &GameManager::TimerText).Required();
    t.Field("PointsGetter", &GameManager::PointsGetter);
    t.Field("RunText", &GameManager::RunText).Required();
    t.Field("TimerImage", &GameManager::TimerImage);
    t.Field("RacePanel", &GameManager::RacePanel);
    t.Field("KidsBornImage", &GameManager::KidsBornImage);
    t.Field("ActionButton", &GameManager::ActionButton);
    t.Field("TutorialCanvas", &GameManager::TutorialCanvas).Required();
    t.Field("TutorialPanel", &GameManager::TutorialPanel);
    t.Field("InfoString", &GameManager::InfoString);
    t.Field("HitSound", &GameManager::HitSound);
    t.Field("ButtonSound", &GameManager::ButtonSound);
    t.Field("SuccessSound", &GameManager::SuccessSound);
    t.Field("FailSound", &GameManager::FailSound);
    t.Field("CountDownSound", &GameManager::CountDownSound);
    t.Field("ManAngrySound", &GameManager::ManAngrySound);
    t.Field("CutSceneCam", &GameManager::CutSceneCam).Required();
    t.Field("PlayerEatAnim", &GameManager::PlayerEatAnim);
    t.Field("CutSceneNo", &GameManager::CutSceneNo).Required(14);
    t.Field("PartPos", &GameManager::PartPos);
    t.Field("LongScene", &GameManager::LongScene).Required(14);

    t.Op("LoadLevel", &GameManager::LoadLevel);
    t.Op("PlayerPosiTion", &GameManager::PlayerPosiTion);
    t.Op("HideCanvas", &GameManager::HideCanvas);
    t.Op("ShowCanvas", &GameManager::ShowCanvas);
    t.Op("HideGameGUI", &GameManager::HideGameGUI);
    t.Op("ShowGameGUI", &GameManager::ShowGameGUI);
    t.Op("ButtonClickSound", &GameManager::ButtonClickSound);
    t.Op("AddCoins", &GameManager::AddCoins);
    t.Op("LevelComplete", &GameManager::LevelComplete);
    t.Op("LevelUP", &GameManager::LevelUP);
    t.Op("f_LongStartScene", &GameManager::f_LongStartScene);
    t.Op("f_StartCutScene", &GameManager::f_StartCutScene);
    t.Op("OnFiestCamera", &GameManager::OnFiestCamera);
    t.Op("AfterFirstCamera", &GameManager::AfterFirstCamera);
    t.Op("FadeImageFalse", &GameManager::FadeImageFalse);
    t.Op("StartOk", &GameManager::StartOk);
    t.Op("TutorialFun", &GameManager::TutorialFun);
    t.Op("ShowInfoBox", &GameManager::ShowInfoBox);
    t.Op("HideInfoBox", &GameManager::HideInfoBox);
    t.Op("InfoOK", &GameManager::InfoOK);
    t.Op("Home", &GameManager::Home);
    t.Op("Pause", &GameManager::Pause);
    t.Op("Resume", &GameManager::Resume);
    t.Op("HowToPlay", &GameManager::HowToPlay);
    t.Op("Restart", &GameManager::Restart);
    t.Op("SuccessNext", &GameManager::SuccessNext);
    t.Op("SuccessRestart", &GameManager::SuccessRestart);
    t.Op("SkipWindow", &GameManager::SkipWindow);
    t.Op("SkipYes", &GameManager::SkipYes);
    t.Op("SkipNO", &GameManager::SkipNO);
    t.Op("RateUs", &GameManager::RateUs);
    t.Op("NoRate", &GameManager::NoRate);
    t.Op("NotAvilableOff", &GameManager::NotAvilableOff);
    t.Op("OnSuccessCam", &GameManager::OnSuccessCam);
    t.Op("ShowSuccessBox", &GameManager::ShowSuccessBox);
    t.Op("OffSuccessCam", &GameManager::OffSuccessCam);
    t.Op("ShowFailedBox", &GameManager::ShowFailedBox);
    t.Op("FailedBox1", &GameManager::FailedBox1);
    t.Op("ShowRateUs", &GameManager::ShowRateUs);
    t.Op("TimeChallangeLevel", &GameManager::TimeChallangeLevel);
    t.Op("NaughtyCat", &GameManager::NaughtyCat);
    t.Op("PlaySoundEvery", &GameManager::PlaySoundEvery);
    t.Op("OffPlayerCanvas", &GameManager::OffPlayerCanvas);
    t.Op("DialogueCheck", &GameManager::DialogueCheck);
    t.Op("f_GetFreeCoins", &GameManager::f_GetFreeCoins);
    t.Op("TimeStopWait", &GameManager::TimeStopWait);
    t.Op("TimeStartWait", &GameManager::TimeStartWait);
    t.Op("OnSpecialUiAfterInfo", &GameManager::OnSpecialUiAfterInfo);
    t.Op("SkipLevel", &GameManager::SkipLevel);
}

// ---------------------------------------------------------------- lifecycle

void GameManager::OnCreate() { Instance = this; }

void GameManager::OnRemove() {
    if (Instance == this) Instance = nullptr;
    // Leaving the scene from the pause dialog (Restart, Home) must not take the stopped clock
    // along: the time scale belongs to the world, and the menus count game time too.
    if (paused_) scene().SetTimeScale(timeScaleBeforePause_);
}

void GameManager::OnStart() {
    ProgressStore store(scene().store());
    successbool = false;
    scene().SetTimeScale(1);
    ID = store.ReadInt(key);
    for (auto& level : Levels) Hide(level);
    // No such level (a restart after the last one was won, or a damaged store): the player picks
    // one on the selector, and the stored id is left for the selector's own reading. Every level
    // table below is indexed by ID without a test, which this makes safe.
    if (ID < 0 || static_cast<size_t>(ID) >= kLevelTable.size()) {
        log().Info("Level " + std::to_string(ID) + " does not exist; opening the level selector");
        HideCanvas();
        scene().Load("LevelSelector");
        return;
    }
    T_Score = store.ReadInt(StoreKeys::TotalMoney);
    CoinsText->text = std::to_string(T_Score);
    LoadLevel();
    PlayerPosiTion();
    HideCanvas();
    Start(f_LongStartScene());
}

void GameManager::OnUpdate() {
    Input& input = scene().input();
    // Only a press that went down in this scene: the Back that left the previous one may still be
    // held in the first frames here. A gamepad's Start is this key too.
    if (input.GetKeyDown(Key::Back)) SetPaused(true);
    if (input.GetKey(Key::N)) scene().Load("LevelSelector");
    if (scene().device().focusLostThisFrame() || input.padLostThisFrame()) PauseWhileAway();

    if (StartScene) {
        const StartCutScene& r = CutSceneNo[static_cast<size_t>(ID)];
        Transform& cam = CutSceneCam->transform();
        cam.SetPosition(MoveTowards(cam.position(), r.TargetPoint->transform.position(), deltaTime() * r.camspeed));
    }

    if (TimeBool) {
        // Tested before it is decreased: the frame that begins at or below 0 ends the level, once,
        // and still counts down and refreshes the display. A kitten falling out of the level wins
        // nothing: the end waits until it is put back.
        const PlayerMove* legs = Player ? Player->Get<PlayerMove>() : nullptr;
        if (TimeCount <= 0 && !(legs && legs->falling())) {
            TimeBool = false;
            Player->tag = "Untagged";
            // A level already won or lost keeps its outcome; the clock only stops.
            if (!Over()) {
                if (timeOutFails_)
                    ShowFailedBox();
                else
                    object().Get<TriggerScript>()->StayinParking();
            }
            if (ID == 4) StopWatcher();
        }
        TimeCount -= deltaTime();
        TimerText->text = FormatWhole(TimeCount);
    }
}

// ---------------------------------------------------------------- level controller

int GameManager::SlotOf(int levelId) {
    switch (levelId) {
        case 6: return 8;
        case 8: return 6;
        case 9: return 11;
        case 11: return 9;
        default: return levelId;
    }
}

AudioSource& GameManager::Speaker() const { return *object().Get<AudioSource>(); }

void GameManager::LoadLevel() {
    for (const LevelRow& row : kLevelTable) {
        if (row.id != ID) continue;
        Show(Levels[static_cast<size_t>(SlotOf(ID))]);
        InfoString = row.briefing;
        InfoText->text = row.briefing;
        return;
    }
}

void GameManager::PlayerPosiTion() {
    const Transform& spawn = PlayerSpawnPosition[static_cast<size_t>(SlotOf(ID))]->transform;
    Player->transform.SetPosition(spawn.position());
    Player->transform.SetRotation(spawn.rotation());
}

void GameManager::HideCanvas() {
    Hide(ButonsCanvas);
    Hide(Joystick);
    Hide(TrackPad);
    for (size_t i : {0u, 1u, 2u}) Hide(CfppButtons[i]);
}

void GameManager::ShowCanvas() {
    // A dead kitten (gone, or going) gets no controls back, from a dialog or the pause box alike.
    if (!Player) return;
    if (auto* health = Player->Get<PlayerHealthBehaviour>(); health && health->dead()) return;
    Show(ButonsCanvas);
    if (!Player->activeInHierarchy()) return;
    Show(Joystick);
    Show(TrackPad);
    Show(CfppButtons[0]);
    Show(CfppButtons[2]);
}

void GameManager::HideGameGUI() { Hide(Joystick); }

void GameManager::ShowGameGUI() { Show(Joystick); }

void GameManager::ButtonClickSound() { Speaker().PlayOneShot(ButtonSound, 0.5f); }

void GameManager::AddCoins(int CoinsAdd) {
    ProgressStore store(scene().store());
    int balance = store.ReadInt(StoreKeys::TotalMoney) + CoinsAdd;
    store.WriteInt(StoreKeys::TotalMoney, balance);
    CoinsText->text = std::to_string(balance);
}

bool GameManager::ClaimWin() {
    if (Over()) return false;
    outcome_ = Outcome::Won;
    return true;
}

const GameManager* GameManager::Of(const Scene& scene) {
    return Instance && &Instance->scene() == &scene ? Instance : nullptr;
}

// A test yard may carry a controller without the level's controls: there the kitten is free.
bool GameManager::KittenMoves(const Scene& scene) {
    const GameManager* level = Of(scene);
    return !level || (level->PlayOn() && (!level->Joystick || level->Joystick->activeInHierarchy()));
}

bool GameManager::KittenActs(const Scene& scene) {
    const GameManager* level = Of(scene);
    return !level || (level->PlayOn() && (!level->ButonsCanvas || level->ButonsCanvas->object().activeInHierarchy()));
}

void GameManager::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        beforePause_.clear();
        auto keep = [&](const ObjectHandle& o) {
            if (o) beforePause_.push_back({o, o->activeSelf()});
        };
        keep(BackPoppImage->object());
        keep(ButonsCanvas->object());
        keep(Joystick);
        keep(TrackPad);
        for (const ObjectHandle& button : CfppButtons) keep(button);
        timeScaleBeforePause_ = scene().timeScale();
        scene().SetTimeScale(0);
        Show(BackPoppImage);
        Show(PauseBox);
        HideCanvas();
    } else {
        Hide(PauseBox);
        for (const Held& h : beforePause_)
            if (h.object) h.object->SetActive(h.shown);
        beforePause_.clear();
        scene().SetTimeScale(timeScaleBeforePause_);
    }
}

void GameManager::SkipLevel() {
    LevelUP();
    scene().Load("LevelSelector");
}

void GameManager::LevelComplete() { LevelUP(); }

void GameManager::LevelUP() { object().Get<CLProgress>()->UpdateLevel(key, ID); }

// ---------------------------------------------------------------- opening sequence and cut-scenes

Routine GameManager::f_LongStartScene() {
    Hide(MainCamera);
    co_await NextFrame();

    const LongCutScene& LS = LongScene[static_cast<size_t>(ID)];
    const auto& T = LS.Targets;
    const auto& C = LS.SceneCamera;

    switch (ID) {
        case 0: {
            Show(T[0]);
            Show(C[0]);
            co_await Seconds(5);
            Hide(C[0]);
            Show(T[1]);
            co_await Seconds(6);
            SetAnimatorBool(T[1], "throw", true);
            co_await Seconds(1);
            // The kittens go with the basket; found by name, as the mother's model puts its
            // joints among her children.
            for (const char* kitten : {"Kitten1", "Kitten2", "Kitten3"})
                if (Object* k = T[0]->Find(kitten)) k->Hide();
            SetAnimatorBool(T[1], "throw", false);
            Show(C[1]);
            Hide(T[2]);
            Show(T[3]);
            co_await Seconds(1);
            Speaker().PlayOneShot(LS.SoundToPlay, 1);
            SetAnimatorBool(T[0], "run", true);
            T[0]->Get<AudioSource>()->SetEnabled(true);
            co_await Seconds(1);
            SetAnimatorBool(T[0], "run", false);
            co_await Seconds(3);
            // The first time level 0 is played the tutorial pages come before the briefing pan
            // (its last page starts the pan); after that the pan starts here at once.
            AfterFirstCamera();
            Hide(C[1]);
            Hide(T[0]);
            Hide(T[1]);
            Hide(T[3]);
            break;
        }
        case 1: {
            co_await Seconds(5);
            Hide(C[0]);
            Show(C[1]);
            for (size_t i = 1; i <= 8; ++i) {
                Show(T[i]);
                co_await Seconds(0.8);
            }
            Show(T[9]);
            co_await Seconds(4);
            Hide(C[1]);
            Hide(T[1]);
            Hide(T[0]);
            Show(T[10]);
            f_StartCutScene();
            break;
        }
        case 2: {
            co_await Seconds(7);
            Show(T[1]);
            Hide(C[0]);
            Show(C[1]);
            co_await Seconds(3);
            Hide(T[0]);
            Hide(T[1]);
            Show(T[2]);
            Show(T[3]);
            f_StartCutScene();  // C[1] stays on
            break;
        }
        case 3: {
            Show(T[0]);
            co_await Seconds(5);
            Hide(C[0]);
            f_StartCutScene();
            break;
        }
        case 4: case 5: case 6: case 7: case 8: {
            constexpr float W1[] = {6, 5, 5, 5, 5};
            constexpr float W2[] = {6, 5, 3, 4, 4};
            co_await Seconds(W1[ID - 4]);
            Hide(C[0]);
            Show(C[1]);
            co_await Seconds(W2[ID - 4]);
            Hide(C[1]);
            f_StartCutScene();
            break;
        }
        default:  // 9 to 13: no scene of their own
            f_StartCutScene();
            break;
    }
}

void GameManager::f_StartCutScene() {
    const StartCutScene& r = CutSceneNo[static_cast<size_t>(ID)];
    Hide(MainCamera);
    Show(CutSceneCam);
    StartScene = true;
    Transform& cam = CutSceneCam->transform();
    cam.SetPosition(r.StartPoint->transform.position());
    cam.SetRotation(r.StartPoint->transform.rotation());
    cam.Translate(cam.forward() * deltaTime());
    Invoke("ShowInfoBox", r.TimeOfScene);
}

void GameManager::OnFiestCamera() { ProgressStore(scene().store()).WriteInt(StoreKeys::StartScene, 1); }

void GameManager::AfterFirstCamera() {
    Show(MainCamera);
    if (ProgressStore(scene().store()).ReadInt(StoreKeys::Tutorial) != 0) {
        LoadLevel();
        f_StartCutScene();
    } else {
        Show(TutorialCanvas);
    }
    HideCanvas();
}

void GameManager::FadeImageFalse() { Hide(FadeImage); }

Routine GameManager::StartOk() { co_await Seconds(2); }

void GameManager::TutorialFun(int i) {
    ButtonClickSound();
    // Page buttons pass the next page, 1..n; 0 would address the page before the first.
    if (i < 1) return;
    const int n = static_cast<int>(TutorialCanvas->object().childCount());
    if (i < n) {
        Show(TutorialPanel[static_cast<size_t>(i)]);
        Hide(TutorialPanel[static_cast<size_t>(i - 1)]);
    } else if (i == n && tutorialFromPause_) {
        // Read again from the pause dialog: back to it, with the level as it was.
        tutorialFromPause_ = false;
        Hide(TutorialPanel[static_cast<size_t>(n - 1)]);
        Hide(TutorialCanvas);
        Show(PauseBox);
    } else if (i == n) {
        Hide(TutorialPanel[static_cast<size_t>(n - 1)]);
        LoadLevel();
        ProgressStore(scene().store()).WriteInt(StoreKeys::Tutorial, 1);
        f_StartCutScene();
    }
}

// ---------------------------------------------------------------- dialogs

void GameManager::ShowInfoBox() {
    Show(BackPoppImage);
    StartScene = false;
    Show(MainCamera);
    Hide(CutSceneCam);
    Show(InfoBox);
}

void GameManager::HideInfoBox() {
    Hide(InfoBox);
    Hide(BackPoppImage);
}

void GameManager::InfoOK() {
    scene().SetTimeScale(1);
    ButtonClickSound();
    HideInfoBox();
    ShowCanvas();
    if (ID == 3) Invoke("ShowRateUs", 6);
    if (ID == 8) Start(TimeChallangeLevel());
    // The fights offer the bite and the pounce; a level with nothing to fight keeps both hidden.
    if (ID == 5 || ID == 9 || ID == 13) {
        Show(CfppButtons[1]);
        if (CfppButtons.size() > 3 && CfppButtons[3]) Show(CfppButtons[3]);
    }
}

void GameManager::Home() {
    ButtonClickSound();
    scene().Load("MainMenu");
}

void GameManager::Pause() {
    ButtonClickSound();
    SetPaused(true);
}

void GameManager::PauseWhileAway() {
    // As the back key does, over whatever is shown, and without a click: the sound is paused while
    // the player is away, and the click would sound on their return.
    SetPaused(true);
}

void GameManager::HowToPlay() {
    ButtonClickSound();
    Hide(PauseBox);
    tutorialFromPause_ = true;
    for (size_t i = 0; i < TutorialPanel.size(); ++i)
        if (i == 0) Show(TutorialPanel[i]); else Hide(TutorialPanel[i]);
    Show(TutorialCanvas);
}

void GameManager::Resume() {
    ButtonClickSound();
    SetPaused(false);
    // The game runs at scale 1 once resumed, whatever stopped it (TimeStopWait too).
    scene().SetTimeScale(1);
}

void GameManager::Restart() {
    ButtonClickSound();
    Hide(BackPoppImage);
    scene().Load("MainScene");
}

void GameManager::SuccessNext() { scene().Load("LevelSelector"); }

void GameManager::SuccessRestart() {
    ButtonClickSound();
    Hide(BackPoppImage);
    // One below the level, because UpdateLevel stores the level after the one it is given.
    object().Get<CLProgress>()->UpdateLevel(key, ID - 1);
    scene().Load("MainScene");
}

void GameManager::SkipWindow() {
    if (FailedBox->enabled()) Hide(FailedBox);
    Show(SkipBox);
    HideCanvas();
}

void GameManager::SkipYes() {
    ButtonClickSound();
    Hide(SkipBox);
}

void GameManager::SkipNO() {
    ButtonClickSound();
    Hide(SkipBox);
    ShowFailedBox();
}

void GameManager::RateUs() {
    NoRate();
    // The ad manager comes with the first scene; a level scene opened on its own has none.
    if (AdManager::instance) AdManager::instance->RateUs();
}

void GameManager::NoRate() {
    ButtonClickSound();
    Hide(BackPoppImage);
    Hide(RateBox);
    ShowCanvas();
}

void GameManager::NotAvilableOff() {
    Hide(BackPoppImage);
    Hide(VideoNotAvailPopup);
}

Object* GameManager::SuccessCamera() const {
    // Through the appearance component: the kitten it dresses is the one whose camera shows.
    return object().Get<PlayerActive>()->Player->child(0);
}

void GameManager::OnSuccessCam() {
    Object* camera = SuccessCamera();
    // Placed from where the kitten stands now: a fixed spot can land inside the level's solids.
    if (Object* kitten = camera->parent()) FrameKitten(scene().physics(), *camera, *kitten);
    camera->Show();
    Hide(MainCamera);
    HideCanvas();
}

void GameManager::ShowSuccessBox() {
    Show(BackPoppImage);
    successbool = true;
    Show(SuccessBox);
    HideCanvas();
    // From the balance read at level start, so the award stays one 200 however often it opens.
    // The counter behind the dialog shows the balance the dialog announces.
    ProgressStore(scene().store()).WriteInt(StoreKeys::TotalMoney, T_Score + 200);
    CoinsText->text = std::to_string(T_Score + 200);
}

void GameManager::OffSuccessCam() {
    SuccessCamera()->Hide();
    Show(MainCamera);
}

void GameManager::ShowFailedBox() {
    // A won level is not lost afterwards, by a bite behind the success dialog or a late countdown.
    if (outcome_ == Outcome::Won) return;
    outcome_ = Outcome::Failed;
    Speaker().PlayOneShot(FailSound, 1);
    Invoke("FailedBox1", 3);
}

void GameManager::FailedBox1() {
    Show(BackPoppImage);
    Show(FailedBox);
    HideCanvas();
}

void GameManager::ShowRateUs() {
    Show(RateBox);
    HideCanvas();
}

// ---------------------------------------------------------------- timed challenges and level events

Routine GameManager::TimeChallangeLevel() {
    Show(RunText, "Get 150 points within 90 seconds");
    Hide(Joystick);
    TimeCount = 90;
    timeOutFails_ = true;  // the points, not the time, win this one
    Show(TimerText, FormatPlain(TimeCount));
    co_await Seconds(4);
    Hide(RunText);
    Show(Joystick);
    TimeBool = true;
    Start(PlaySoundEvery(1, 90));
}

Routine GameManager::NaughtyCat() {
    // Caught during the announcement: the chase never starts, so no countdown can win the level.
    co_await Seconds(2);
    if (Over()) co_return;
    Show(RunText);  // with the text the content gave it
    Show(TimerText, FormatPlain(TimeCount));
    Speaker().PlayOneShot(ManAngrySound, 1);
    co_await Seconds(3);
    if (Over()) {
        Hide(RunText);
        co_return;
    }
    TimeBool = true;
    Start(PlaySoundEvery(1, 30));
    const ObjectHandle& watcher = LongScene[static_cast<size_t>(ID)].Targets[1];
    SetAnimatorBool(watcher, "throw", true);
    Hide(RunText);
    SetWatcherMoving(*watcher, true);
}

void GameManager::StopWatcher() {
    const ObjectHandle& watcher = LongScene[4].Targets[1];
    SetAnimatorBool(watcher, "throw", false);
    SetWatcherMoving(*watcher, false);
}

Routine GameManager::PlaySoundEvery(float t, int times) {
    for (int i = 0; i < times; ++i) {
        TimerText->object().Get<AudioSource>()->PlayOneShot(CountDownSound[0], 1);
        co_await Seconds(t);
    }
}

void GameManager::OffPlayerCanvas() {
    Object* canvas = Player->child(1);
    canvas->Hide();
    canvas->child(0)->child(0)->Get<Image>()->SetFillAmount(0);
}

void GameManager::DialogueCheck() { ButtonClickSound(); }

void GameManager::f_GetFreeCoins() {}

Routine GameManager::TimeStopWait(float sec) {
    co_await Seconds(sec);
    scene().SetTimeScale(0);
}

Routine GameManager::TimeStartWait() {
    co_await Seconds(1);
    scene().SetTimeScale(1);
}

Routine GameManager::OnSpecialUiAfterInfo() { co_await NextFrame(); }

} // namespace pt
