// GameManager: the briefing box, pausing, and the dialogs' buttons (pause, skip, rate us).
#include "game/level/GameManager.hpp"

#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/ads/AdManager.hpp"
#include "game/level/GameManagerParts.hpp"

namespace pt {

using namespace level;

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
    // What the level's file starts with play.
    const LevelRecord* level = Running();
    if (!level) return;
    if (level->rateUsAfter) Invoke(&GameManager::ShowRateUs, *level->rateUsAfter);
    if (level->timeChallenge) Start(TimeChallangeLevel());
    // The fights offer the bite and the pounce; a level with nothing to fight keeps both hidden.
    if (level->attackButtons) {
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

void GameManager::Restart() {
    ButtonClickSound();
    Hide(BackPoppImage);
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

void GameManager::ShowRateUs() {
    Show(RateBox);
    HideCanvas();
}

} // namespace pt
