// GameManager: the countdowns (the time challenge, the chase) with their beeps, and the small timed events.
#include "game/level/GameManager.hpp"

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/GameManagerParts.hpp"
#include "game/player/Patrol.hpp"

namespace pt {

using namespace level;

Routine GameManager::TimeChallangeLevel() {
    // The level's file gives the challenge; a level without one has nothing to count.
    const LevelRecord* level = Running();
    if (!level || !level->timeChallenge) co_return;
    const TimeChallenge challenge = *level->timeChallenge;
    Show(RunText, challenge.banner);
    Hide(Joystick);
    TimeCount = static_cast<float>(challenge.seconds);
    timeOutFails_ = true;  // the points, not the time, win this one
    Show(TimerText, FormatPlain(TimeCount));
    co_await Seconds(4);
    Hide(RunText);
    Show(Joystick);
    TimeBool = true;
    Start(PlaySoundEvery(1, challenge.seconds));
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
    Hide(RunText);
    SetWatcherChasing(true);
}

void GameManager::SetWatcherChasing(bool on) {
    const LevelRecord* level = Running();
    if (!level || !level->watcher) return;
    Patrol& patrol = *level->watcher;
    if (auto* animator = patrol.object().Get<Animator>()) throw_.Set(*animator, on);
    patrol.SetEnabled(on);
    if (auto* agent = patrol.object().Get<NavAgent>()) agent->SetEnabled(on);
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
