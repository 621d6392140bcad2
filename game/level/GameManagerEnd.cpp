// GameManager: the end of a level, won or lost: progress, the success shot and award, the failure dialog.
#include "game/level/GameManager.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManagerParts.hpp"
#include "game/menus/CLProgress.hpp"
#include "game/player/PlayerActive.hpp"

namespace pt {

using namespace level;

namespace {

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

} // namespace

bool GameManager::ClaimWin() {
    if (Over()) return false;
    outcome_ = Outcome::Won;
    return true;
}

void GameManager::LevelComplete() { LevelUP(); }

void GameManager::LevelUP() { object().Get<CLProgress>()->UpdateLevel(key, ID); }

void GameManager::SkipLevel() {
    LevelUP();
    scene().Load("LevelSelector");
}

void GameManager::SuccessNext() { scene().Load("LevelSelector"); }

void GameManager::SuccessRestart() {
    ButtonClickSound();
    Hide(BackPoppImage);
    // One below the level, because UpdateLevel stores the level after the one it is given.
    object().Get<CLProgress>()->UpdateLevel(key, ID - 1);
    scene().Load("MainScene");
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
    // From the balance read at level start, so the award stays one reward (200 coins in every
    // shipped level) however often it opens. The counter behind the dialog shows the balance the
    // dialog announces.
    const int reward = Running() ? Running()->reward : LevelRecord{}.reward;
    const int balance = T_Score + reward;
    ProgressStore(scene().store()).WriteInt(StoreKeys::TotalMoney, balance);
    CoinsText->text = std::to_string(balance);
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
    Invoke(&GameManager::FailedBox1, 3);
}

void GameManager::FailedBox1() {
    Show(BackPoppImage);
    Show(FailedBox);
    HideCanvas();
}

} // namespace pt
