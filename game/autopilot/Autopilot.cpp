#include "game/autopilot/Autopilot.hpp"

#include <charconv>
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
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/AddForce.hpp"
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
        Object* price = scene().Find("ShopCanvas/Price");
        Text* value = price ? price->GetInChildren<Text>() : nullptr;
        const int cost = value ? WholeNumberIn(value->text) : -1;
        const int coins = ProgressStore(scene().store()).ReadInt(StoreKeys::TotalMoney);
        if (cost >= 0 && coins >= cost) {
            if (TapWhenReady("ShopCanvas/Unlock")) bought_ = true;
            return;
        }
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

    // The route first: the one checkpoint of the level that is shown.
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

    // Then points: the nearest scoring target not left alone; one just hit, or one the kitten
    // could not get at, is rested for a while.
    auto* quest = gm.object().Get<QuestGame>();
    if (!quest || quest->scoreTarget() <= 0 || quest->scoreCollected() >= quest->scoreTarget()) {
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
    const float turn = steering::TurnTo(view, target - at);
    in.SetAxis("Mouse X", steering::LookFor(turn));
    in.SetAxis("Vertical", steering::StickFor(turn));
    in.SetButton("Sprint", sprint);
    return steering::FlatDistance(at, target);
}

void Autopilot::ReleaseStick() {
    Input& in = scene().input();
    in.SetAxis("Mouse X", 0);
    in.SetAxis("Vertical", 0);
    in.SetButton("Sprint", false);
}

} // namespace pt
