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
            for (size_t i : {7u, 8u, 9u}) T[0]->child(i)->Hide();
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

} // namespace pt
