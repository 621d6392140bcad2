// GameManager: the opening routine of each level, the briefing camera pan, the tutorial pages.
#include "game/level/GameManager.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManagerParts.hpp"

namespace pt {

using namespace level;

// The level's opening, as its file lists it: every step in order, each wait a pause of game time.
Routine GameManager::f_LongStartScene() {
    Hide(MainCamera);
    co_await NextFrame();

    // No such level: the selector is on its way (OnStart), and there is nothing to play.
    if (ID < 0 || ID >= LevelCount()) co_return;
    const auto id = static_cast<size_t>(ID);
    for (const OpeningStep& s : records_[id].opening) {
        switch (s.kind) {
            case OpeningStep::Kind::Show:
                for (const ObjectHandle& o : s.objects) Show(o);
                break;
            case OpeningStep::Kind::Hide:
                for (const ObjectHandle& o : s.objects) Hide(o);
                break;
            case OpeningStep::Kind::Camera:
                for (const Ref<Camera>& c : s.cameras)
                    if (s.on) Show(c); else Hide(c);
                break;
            case OpeningStep::Kind::Wait:
                co_await Seconds(s.seconds);
                break;
            case OpeningStep::Kind::Set:
                // By the ids bound when the level was read.
                for (size_t i = 0; i < s.animators.size(); ++i) s.animators[i]->SetBool(s.parameterIds[i], s.on);
                break;
            case OpeningStep::Kind::Sound:
                Speaker().PlayOneShot(LongScene[id].SoundToPlay, 1);
                break;
            case OpeningStep::Kind::Source:
                for (const Ref<AudioSource>& a : s.sources) a->SetEnabled(true);
                break;
            case OpeningStep::Kind::Pan:
                // With the tutorial: the first time the game is played its pages come before the
                // pan (the last page starts it); after that the pan starts here at once.
                if (s.tutorial) AfterFirstCamera(); else f_StartCutScene();
                break;
        }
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
    Invoke(&GameManager::ShowInfoBox, r.TimeOfScene);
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

} // namespace pt
