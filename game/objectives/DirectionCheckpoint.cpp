/*
 * Turns the kitten's entry into a trigger zone into a run of CheckPointTask, either directly or
 * through a button on which offer_ places and withdraws this checkpoint's action. The task plays
 * sound and animation, reports food or drink to the QuestGame on GM's object, and then shows the
 * next stage or calls StayinParking on the TriggerScript there. Entry has to come first, since it
 * fills Player and mainModel, which the sound and animation use. Delayed steps are booked on this
 * component or on GM, and that choice decides whether they outlast the checkpoint.
 */
#include "game/objectives/DirectionCheckpoint.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/fx/ParticleEffect.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/ActionOffer.hpp"
#include "game/objectives/QuestGame.hpp"
#include "game/objectives/TriggerScript.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "game/player/PlayerInputControllerC.hpp"

namespace pt {

namespace {

// Same string as the op name in Describe. The offer and armed() both pass it, so the handler asked
// about is the one that was offered.
constexpr const char* kTask = "CheckPointTask";
constexpr int kActionLayer = 2;  // over the kitten's walk and idle clips
constexpr int kStayingLevel = 4;  // the chase level keeps its checkpoints for another go


} // namespace

// offer_ is left out because it is state that OnZoneEnter builds while the level runs.
void DirectionCheckpoint::Describe(TypeBuilder<DirectionCheckpoint>& t) {
    t.Field("Eating", &DirectionCheckpoint::Eating);
    t.Field("Drinking", &DirectionCheckpoint::Drinking);
    t.Field("b_Animator", &DirectionCheckpoint::b_Animator);
    t.Field("RunCat", &DirectionCheckpoint::RunCat);
    t.Field("NextParticle", &DirectionCheckpoint::NextParticle);
    t.Field("OnObject", &DirectionCheckpoint::OnObject);
    t.Field("Player", &DirectionCheckpoint::Player);
    t.Field("mainModel", &DirectionCheckpoint::mainModel);
    t.Field("OnItems", &DirectionCheckpoint::OnItems);
    t.Field("OffItems", &DirectionCheckpoint::OffItems);
    t.Field("GM", &DirectionCheckpoint::GM);
    t.Field("ActionAnim", &DirectionCheckpoint::ActionAnim);
    t.Field("ActionButton", &DirectionCheckpoint::ActionButton);
    t.Field("PlayerCanvas", &DirectionCheckpoint::PlayerCanvas);
    t.Field("EatSound", &DirectionCheckpoint::EatSound);
    t.Field("ActionText", &DirectionCheckpoint::ActionText);
    t.Op("CheckPointTask", &DirectionCheckpoint::CheckPointTask);
    t.Op("ItemChange", &DirectionCheckpoint::ItemChange);
    t.Op("WaitForSuccess", &DirectionCheckpoint::WaitForSuccess);
}

// Both handles are taken again at each entry. A kitten without an input controller leaves
// mainModel empty, which PlayActionAnim later reports as a warning.
void DirectionCheckpoint::OnZoneEnter(const ZoneEvent& e) {
    if (!IsKitten(e)) return;
    Player = e.other;
    auto* input = Player->Get<PlayerInputControllerC>();
    mainModel = input ? input->mainModel : ObjectHandle{};
    if (!ActionButton) {
        CheckPointTask();
        return;
    }
    // The first match wins: ActionText, then Drinking, then Eating. With both kinds set and no
    // text the label is "Drink".
    offer_.Make(*ActionButton, *this, !ActionText.empty() ? ActionText : Drinking ? "Drink" : Eating ? "Eat" : "Pick up", kTask);
}

void DirectionCheckpoint::OnZoneExit(const ZoneEvent& e) {
    if (!IsKitten(e)) return;
    if (!ActionButton) return;
    ActionButton->object().Hide();
    offer_.Withdraw(ActionButton.Get());
}

void DirectionCheckpoint::OnRemove() {
    // The button outlives its checkpoints: a removed one must not answer a later press.
    offer_.Withdraw(ActionButton.Get());
}

bool DirectionCheckpoint::armed() const {
    return ActionButton && ActionButton->HasClickHandler(*this, kTask);
}

void DirectionCheckpoint::CheckPointTask() {
    if (RunCat) {
        log().Info("fwe");
        // Owned by the checkpoint: the chase stops if the checkpoint goes first.
        Start(GM->NaughtyCat());
    }
    if (ActionButton) ActionButton->object().Hide();
    // The chase and the hiding of the button come before this test, so they happen without a clip
    // too. Nothing below does: no count, no next stage, no removal.
    if (!ActionAnim) return;

    PlayOnKitten(EatSound);
    QuestGame* quest = GM->object().Get<QuestGame>();
    if (Eating) {
        quest->RemaningFood();
        if (OnObject) Invoke(&DirectionCheckpoint::ItemChange, 3);
        GM->Invoke(&GameManager::ShowGameGUI, 4);
    }
    if (Drinking) {
        if (PlayerCanvas) {
            Object& canvas = PlayerCanvas->object();
            canvas.Show();
            // The fill is looked up by position, as the first child of the canvas's first child.
            // If either is absent or has no Image, only the bar's animation is skipped; the canvas
            // still shows and goes at 3 s.
            Object* bar = canvas.child(0);
            Object* fill = bar ? bar->child(0) : nullptr;
            // Filled afresh at every drink: the controller's reset 3 s after the last one emptied it.
            if (Image* image = fill ? fill->Get<Image>() : nullptr) {
                image->color = Color::Blue();
                Start(FillDrinkBar(image));
            }
            GM->Invoke(&GameManager::OffPlayerCanvas, 3);
        }
        quest->RemaningWater();
        GM->Invoke(&GameManager::ShowGameGUI, 2);
        if (OnObject) Invoke(&DirectionCheckpoint::ItemChange, 0.6f);
    }
    PlayActionAnim();
    // Each kind books its own ShowGameGUI on GM, the first two above and the plain one below. A
    // new kind needs one as well, or nothing here brings the controls back.
    GM->HideGameGUI();
    if (!Eating && !Drinking) {
        GM->Invoke(&GameManager::ShowGameGUI, 2);
        if (OnObject) ItemChange();
    }

    // Comes after a plain checkpoint's immediate swap, so a next stage that is also in OffItems
    // still ends up shown.
    if (NextParticle) {
        NextParticle->Show();
        // A plain checkpoint with a next stage sounds its action twice in the same moment.
        if (!Eating && !Drinking) PlayOnKitten(EatSound);
        if (GameManager::Instance && GameManager::Instance->ID == kStayingLevel) return;
        // A drink's own work fits in this delay: its swap comes at 0.6 s and its bar is full at
        // about 0.8 s.
        scene().Remove(&object(), 2);
        return;
    }
    // A food or drink report above may already have met the level's last goal through CheckQuest.
    // This second call then changes nothing, because StayinParking returns when ClaimWin gives
    // false.
    GM->object().Get<TriggerScript>()->StayinParking();
    scene().Remove(&object(), 1);
}

// Empty handles are skipped. An object in both lists ends up hidden, since OffItems is handled
// last.
void DirectionCheckpoint::ItemChange() {
    for (const ObjectHandle& o : OnItems)
        if (o) o->Show();
    for (const ObjectHandle& o : OffItems)
        if (o) o->Hide();
}

// Reaches the ending of a last checkpoint without counting anything or playing an action: success
// 2 s after the start, removal 1 s later.
Routine DirectionCheckpoint::WaitForSuccess() {
    co_await Seconds(2);
    if (GM->KidsBornImage) GM->KidsBornImage->object().Hide();
    GM->object().Get<TriggerScript>()->StayinParking();
    ParticleEffect::StopOn(object(), true);
    scene().Remove(&object(), 1);
}

// Progress comes from elapsed scene time, not from a frame count, so 0.4 s gives half a bar at any
// frame rate. The handle is tested again after each wait, which ends the routine if the image has
// gone.
Routine DirectionCheckpoint::FillDrinkBar(Ref<Image> bar) {
    // Full well inside the second the last stop lives on after its drink.
    constexpr double kFillTime = 0.8;
    const double from = scene().time().time;
    while (bar) {
        const double t = (scene().time().time - from) / kFillTime;
        // Set before the end test, so the last step passes 1 or slightly more (0.82 s gives 1.025)
        // and the bar does not stop short of full.
        bar->SetFillAmount(static_cast<float>(t));
        if (t >= 1) co_return;
        co_await NextFrame();
    }
}

void DirectionCheckpoint::PlayOnKitten(const SoundRef& sound) {
    if (!sound || !Player) return;
    if (auto* speaker = Player->Get<AudioSource>()) speaker->PlayOneShot(sound, 1);
}

void DirectionCheckpoint::PlayActionAnim() {
    // A missing model costs only the animation; CheckPointTask carries on after this return.
    if (!mainModel) {
        log().Warning("DirectionCheckpoint '" + object().Path() + "': the kitten has no model to play '" + ActionAnim.name + "' on");
        return;
    }
    // The kitten plays it in its own mode; b_Animator only speaks for a kitten without its
    // animation component.
    if (auto* anim = Player ? Player->Get<PlayerAnimationC>() : nullptr) {
        anim->PlayGesture(ActionAnim.name);
        return;
    }
    // With b_Animator set the search ends here, even when the model has no Animator; clips are not
    // tried as a fallback.
    if (b_Animator) {
        if (auto* animator = mainModel->Get<Animator>()) animator->Play(ActionAnim.name);
        return;
    }
    if (auto* clips = mainModel->Get<ClipPlayer>()) {
        // Layer first: played on layer 0 it would stop the walk clip there for good.
        clips->SetLayer(ActionAnim.name, kActionLayer);
        clips->Play(ActionAnim.name);
    }
}

} // namespace pt
