#include "game/level/GameManager.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/GameManagerParts.hpp"
#include "game/objectives/TriggerScript.hpp"
#include "game/player/PlayerMove.hpp"

namespace pt {

using namespace level;

GameManager* GameManager::Instance = nullptr;

// The level table, the opening routine and the countdown use these without testing them, so a
// level scene that lacks one is refused when it is read rather than failing in play. The
// per-level lists come from the level files' records (TakeLevels), which are held to the same.
void GameManager::Describe(TypeBuilder<GameManager>& t) {
    t.Field("ID", &GameManager::ID);
    t.Field("T_Score", &GameManager::T_Score);
    t.Field("TimeCount", &GameManager::TimeCount);
    t.Field("successbool", &GameManager::successbool);
    t.Field("StartScene", &GameManager::StartScene);
    t.Field("TimeBool", &GameManager::TimeBool);
    t.Field("Levels", &GameManager::Levels);
    t.Field("PlayerSpawnPosition", &GameManager::PlayerSpawnPosition);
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
    t.Field("FailedText", &GameManager::FailedText);
    t.Field("TimeUpText", &GameManager::TimeUpText);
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
    t.Field("CutSceneNo", &GameManager::CutSceneNo);
    t.Field("PartPos", &GameManager::PartPos);
    t.Field("LongScene", &GameManager::LongScene);

    t.Gather("level", &GameManager::TakeLevels);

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

void GameManager::OnCreate() { Instance = this; }

void GameManager::OnRemove() {
    if (Instance == this) Instance = nullptr;
    // Leaving the scene from the pause dialog (Restart, Home) must not take the stopped clock
    // along: the time scale belongs to the world, and the menus count game time too.
    if (paused_) scene().SetTimeScale(timeScaleBeforePause_);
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
                if (timeOutFails_) {
                    if (FailedText && !TimeUpText.empty()) FailedText->text = TimeUpText;
                    ShowFailedBox();
                }
                else
                    object().Get<TriggerScript>()->StayinParking();
            }
            SetWatcherChasing(false);
        }
        TimeCount -= deltaTime();
        TimerText->text = FormatWhole(TimeCount);
    }
}

AudioSource& GameManager::Speaker() const { return *object().Get<AudioSource>(); }

void GameManager::ButtonClickSound() { Speaker().PlayOneShot(ButtonSound, 0.5f); }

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

} // namespace pt
