#include "game/autopilot/Autopilot.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/input/Key.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/autopilot/Steering.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/player/AttackBehaviour.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManager.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "game/objectives/AddForce.hpp"
#include "game/objectives/DeatBodyPick.hpp"
#include "game/objectives/DetectPlayer.hpp"
#include "game/objectives/TriggerScript.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "game/objectives/QuestGame.hpp"

namespace pt {

namespace {

constexpr int kLastLevel = 13;

bool ShownRef(const Ref<Image>& image) { return image && image->object().activeInHierarchy(); }

int WholeNumberIn(const std::string& text) {
    int n = -1;
    size_t i = text.find_first_of("0123456789");
    if (i != std::string::npos) std::from_chars(text.data() + i, text.data() + text.size(), n);
    return n;
}

} // namespace

Autopilot& Autopilot::Install(Scene& scene) {
    Object* o = scene.CreateObject("Autopilot");
    o->KeepAcrossLoads();
    return *o->Add<Autopilot>();
}

void Autopilot::OnUpdate() {
    Input& in = scene().input();
    if (!active_) return;
    ++frame_;
    if (frame_ == 1) seenPresses_ = in.playerPresses();
    if (in.playerPresses() != seenPresses_) {
        // The player pressed something: the game is theirs from now on.
        active_ = false;
        in.ClearScript();
        return;
    }
    if (scene().name() != scene_) {
        scene_ = scene().name();
        browsed_ = false;
        ready_.clear();
        aim_.clear();
        restUntil_.clear();
        scoreSeen_ = -1;
        in.ClearScript();
        quietUntil_ = frame_ + kAfterTapFrames;
    }
    if (backPressed_) {
        in.SetKey(Key::Back, false);
        backPressed_ = false;
    }
    if (frame_ < quietUntil_) return;
    if (scene_ == "MainMenu") Menu();
    else if (scene_ == "Inapp") Shop();
    else if (scene_ == "LevelSelector") Selector();
    else if (scene_ == "MainScene" && GameManager::Instance) Level(*GameManager::Instance);
}

bool Autopilot::Shown(const std::string& path) const {
    Object* o = scene().Find(path);
    return o && o->activeInHierarchy();
}

bool Autopilot::TapWhenReady(const std::string& path) {
    Object* o = scene().Find(path);
    auto* button = o ? o->Get<Button>() : nullptr;
    auto* rect = o ? o->Get<RectTransform>() : nullptr;
    if (!button || !rect || !o->activeInHierarchy()) {
        ready_.erase(path);
        return false;
    }
    const Vec2 at = scene().ui().ScreenRect(*rect).center();
    if (scene().ui().HitTest(at) != button) {
        ready_.erase(path);
        return false;
    }
    if (++ready_[path] < kSettleFrames) return false;
    scene().input().Tap(at);
    ready_.erase(path);
    quietUntil_ = frame_ + kAfterTapFrames;
    return true;
}

void Autopilot::Menu() {
    if (ProgressStore(scene().store()).ReadInt(StoreKeys::SavedLevel) > kLastLevel) {
        // The whole game is won: the demo rests on the main menu.
        finished_ = true;
        return;
    }
    TapWhenReady("MainCanvas/Panel/Play");
}

void Autopilot::Shop() {
    if (!bought_ && !browsed_ && !Shown("ShopCanvas/Unlock")) {
        // The look on show is worn already: one step on to one for sale.
        if (TapWhenReady("ShopCanvas/Next")) browsed_ = true;
        return;
    }
    if (!bought_ && Shown("ShopCanvas/Unlock")) {
        // The price under the item against the balance, as a player compares them.
        Object* price = scene().Find("ShopCanvas/Price/Value");
        Text* value = price ? price->Get<Text>() : nullptr;
        const int cost = value ? WholeNumberIn(value->text) : -1;
        const int coins = ProgressStore(scene().store()).ReadInt(StoreKeys::TotalMoney);
        if (cost >= 0 && coins >= cost) {
            if (TapWhenReady("ShopCanvas/Unlock")) bought_ = true;
        } else {
            // Not yet: back to the look worn, whose Play button leads on.
            TapWhenReady("ShopCanvas/Back");
        }
        return;
    }
    if (bought_ && !wearing_ && Shown("ShopCanvas/Select")) {
        if (TapWhenReady("ShopCanvas/Select")) wearing_ = true;
        return;
    }
    TapWhenReady("ShopCanvas/Play");
}

void Autopilot::Selector() {
    ProgressStore store(scene().store());
    if (store.ReadInt(StoreKeys::SavedLevel) > kLastLevel) {
        // Back to the main menu, with the Back key a player would press.
        if (!backPressed_) {
            scene().input().SetKey(Key::Back, true);
            backPressed_ = true;
            quietUntil_ = frame_ + kAfterTapFrames;
        }
        return;
    }
    // The newest open level: the one after the last won.
    for (int id = kLastLevel; id >= 0; --id) {
        const std::string button = "Canvas/Levels/Level" + std::to_string(id);
        if (Shown(button + "/Number")) {
            TapWhenReady(button);
            return;
        }
    }
}

void Autopilot::Level(GameManager& gm) {
    if (ShownRef(gm.SuccessBox)) {
        ReleaseStick();
        // Next once the level is stored as won (a second after the dialog opens).
        if (ProgressStore(scene().store()).ReadInt(StoreKeys::Level) == gm.ID + 1) TapWhenReady("GameCanvas/SuccessBox/Next");
        return;
    }
    if (ShownRef(gm.FailedBox)) {
        ReleaseStick();
        TapWhenReady("GameCanvas/FailedBox/Restart");
        return;
    }
    if (ShownRef(gm.RateBox)) {
        ReleaseStick();
        TapWhenReady("GameCanvas/RateBox/Later");
        return;
    }
    // The tutorial of a first play, read page by page to the last.
    for (const Ref<Image>& page : gm.TutorialPanel)
        if (ShownRef(page)) {
            ReleaseStick();
            TapWhenReady(page->object().Path() + "/Next");
            return;
        }
    if (ShownRef(gm.InfoBox)) {
        ReleaseStick();
        TapWhenReady("GameCanvas/InfoBox/OK");
        return;
    }
    if (!gm.Joystick || !gm.Joystick->activeInHierarchy() || !gm.Player) {
        ReleaseStick();
        return;
    }
    Play(gm);
}

void Autopilot::Play(GameManager& gm) {
    const size_t slot = static_cast<size_t>(GameManager::SlotOf(gm.ID));
    if (slot >= gm.Levels.size() || !gm.Levels[slot]) return;
    const std::string root = gm.Levels[slot]->Path() + "/";
    const double now = scene().time().time;
    const Vec3 at = gm.Player->transform.position();
    auto inLevel = [&](const Object& o) { return o.activeInHierarchy() && o.Path().rfind(root, 0) == 0; };

    if (gm.Over()) {
        ReleaseStick();
        return;
    }
    // A carcass to carry, lying in its pickup zone: walk to it and take it up.
    for (DeatBodyPick* pick : scene().FindAll<DeatBodyPick>()) {
        if (!pick->object().activeInHierarchy()) continue;
        if (pick->armed()) {
            ReleaseStick();
            if (gm.ActionButton) TapWhenReady(gm.ActionButton->object().Path());
            return;
        }
        SteerTo(gm, pick->transform().position());
        return;
    }

    // The route: the one checkpoint of the level that is shown, its button pressed once inside.
    for (DirectionCheckpoint* cp : scene().FindAll<DirectionCheckpoint>()) {
        if (!inLevel(cp->object())) continue;
        if (cp->armed() && cp->ActionButton) {
            ReleaseStick();
            TapWhenReady(cp->ActionButton->object().Path());
            return;
        }
        SteerTo(gm, cp->transform().position());
        return;
    }

    // A goal zone that is open: walk in.
    for (TriggerScript* zone : scene().FindAll<TriggerScript>()) {
        if (!inLevel(zone->object()) || !zone->object().Get<Collider>()) continue;
        SteerTo(gm, zone->transform().position());
        return;
    }

    // A watcher whose sight fails the level, once the route is done: keep round the middle of
    // the yard on the side away from him until the countdown is over.
    for (DetectPlayer* sight : scene().FindAll<DetectPlayer>()) {
        if (!inLevel(sight->object())) continue;
        // The sight is a zone ahead of the watcher; it is he who comes after the kitten.
        Object* watcher = sight->object().parent();
        Evade(gm, (watcher ? watcher : &sight->object())->transform.position());
        return;
    }

    auto* quest = gm.object().Get<QuestGame>();
    // Kills: the nearest live creature of the level, while the tracker still wants kills, or
    // while nothing else is asked (a hunt whose carcass is then carried home).
    const bool pointsWanted = quest && quest->scoreTarget() > 0 && quest->scoreCollected() < quest->scoreTarget();
    const bool killsWanted = quest && (quest->value > 0 || quest->secondKillsStillNeeded() > 0);
    if (killsWanted || (!pointsWanted && !gm.TimeBool)) {
        HealthBehaviour* prey = nullptr;
        float best = 1e9f;
        for (HealthBehaviour* h : scene().FindAll<HealthBehaviour>()) {
            if (h->dead() || !inLevel(h->object()) || h->object().tag != "Enemy") continue;
            float d = steering::FlatDistance(h->transform().position(), at);
            if (d < best) best = d, prey = h;
        }
        if (prey) {
            Hunt(gm, prey->transform().position());
            return;
        }
    }

    // Then points: the nearest scoring target not left alone; one just hit, or one the kitten
    // could not get at, is rested for a while.
    if (!pointsWanted) {
        ReleaseStick();
        return;
    }
    if (scoreSeen_ >= 0 && quest->scoreCollected() > scoreSeen_ && !aim_.empty()) {
        restUntil_[aim_] = now + 1.0;
        aim_.clear();
    }
    scoreSeen_ = quest->scoreCollected();
    Object* target = aim_.empty() ? nullptr : scene().Find(aim_);
    if (target && !inLevel(*target)) target = nullptr;
    if (target && now - aimSince_ > kGiveUpSeconds) {
        restUntil_[aim_] = now + kRestSeconds;
        target = nullptr;
    }
    if (!target) {
        float best = 1e9f;
        for (AddForce* t : scene().FindAll<AddForce>()) {
            if (t->pushOnly() || t->scoreAdd() <= 0 || !inLevel(t->object())) continue;
            const std::string path = t->object().Path();
            if (auto r = restUntil_.find(path); r != restUntil_.end() && r->second > now) continue;
            float d = steering::FlatDistance(t->transform().position(), at);
            if (d < best) best = d, target = &t->object();
        }
        if (!target) {
            ReleaseStick();
            return;
        }
        aim_ = target->Path();
        aimSince_ = now;
    }
    SteerTo(gm, target->transform.position());
}

float Autopilot::SteerTo(GameManager& gm, Vec3 target, bool sprint) {
    Input& in = scene().input();
    const Vec3 at = gm.Player->transform.position();
    const Vec3 view = gm.MainCamera->object().transform.forward();
    // Round what stands in the way where the level has a walking mesh: toward the first corner of
    // the way that is not underfoot.
    Vec3 toward = target;
    if (auto way = scene().nav().FindPath(at, target)) {
        for (size_t i = 1; i < way->size(); ++i)
            if (steering::FlatDistance((*way)[i], at) > kCornerReached || i + 1 == way->size()) {
                toward = (*way)[i];
                break;
            }
    }
    const float turn = steering::TurnTo(view, toward - at);
    in.SetAxis(InputAxis::MouseX, steering::LookFor(turn));
    in.SetAxis(InputAxis::Vertical, steering::StickFor(turn));
    in.SetButton(InputButton::Sprint, sprint);
    in.SetButton(InputButton::Fire1, false);
    return steering::FlatDistance(at, target);
}

void Autopilot::Hunt(GameManager& gm, Vec3 prey) {
    Input& in = scene().input();
    in.SetButton(InputButton::Fire1, false);
    in.SetButton(InputButton::Sprint, false);
    Object& kitten = *gm.Player;
    const Vec3 at = kitten.transform.position();
    const Vec3 to = prey - at;
    const float d = steering::FlatDistance(prey, at);
    const float turn = steering::TurnTo(gm.MainCamera->object().transform.forward(), to);
    const float facing = steering::TurnTo(kitten.transform.forward(), to);
    auto* attack = kitten.Get<AttackBehaviour>();
    if (d < kBiteFrom && std::abs(facing) < 15 && attack && !attack->attack) {
        // The stick is let go for the bite, so the press does not halt the kitten mid-step.
        in.SetButton(InputButton::Fire1, true);
        in.SetAxis(InputAxis::Vertical, 0);
        in.SetAxis(InputAxis::MouseX, 0);
        return;
    }
    in.SetAxis(InputAxis::MouseX, steering::LookFor(turn));
    // Close in at a walk and keep pace once near, but never push into the creature, whose back the
    // kitten's step would climb; the least touch of the stick keeps it turning with the camera.
    float ahead = 0.01f;
    if (std::abs(turn) < 20 && d > 0.9f) ahead = 1;
    else if (std::abs(turn) < 20 && d > 0.7f) ahead = 0.35f;
    in.SetAxis(InputAxis::Vertical, ahead);
}

void Autopilot::Evade(GameManager& gm, Vec3 watcher) {
    const size_t slot = static_cast<size_t>(GameManager::SlotOf(gm.ID));
    const Vec3 centre = gm.Levels[slot]->transform.position();
    const Vec3 k = gm.Player->transform.position() - centre, m = watcher - centre;
    const float mine = std::atan2(k.x, k.z);
    const float away = std::remainder(std::atan2(m.x, m.z) + kPi - mine, 2 * kPi);
    // Always the shorter way round toward the far side; kept once nearly there, so the kitten
    // does not dither when he is straight behind.
    if (std::abs(away) > kEvadeKeepWay) evadeWay_ = away > 0 ? 1.0f : -1.0f;
    const float angle = mine + evadeWay_ * kEvadeLead;
    SteerTo(gm, centre + Vec3{kEvadeRadius * std::sin(angle), 0, kEvadeRadius * std::cos(angle)});
}

void Autopilot::ReleaseStick() {
    Input& in = scene().input();
    in.SetAxis(InputAxis::MouseX, 0);
    in.SetAxis(InputAxis::Vertical, 0);
    in.SetButton(InputButton::Sprint, false);
    in.SetButton(InputButton::Fire1, false);
}

} // namespace pt
