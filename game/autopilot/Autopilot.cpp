#include "game/autopilot/Autopilot.hpp"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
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
#include "engine/nav/RecastNav.hpp"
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
        if (cost >= 0) lookPrice_ = cost;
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
    // Back to the main menu, with the Back key a player would press: when the whole game is won,
    // or to go and buy the look seen in the shop once the coins are enough for it.
    const bool shopping = !bought_ && lookPrice_ > 0 && store.ReadInt(StoreKeys::TotalMoney) >= lookPrice_;
    if (store.ReadInt(StoreKeys::SavedLevel) > kLastLevel || shopping) {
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
    if (!(level_ == ObjectHandle(gm.object()))) {
        // A level begun, or begun again after a restart: nothing of the last try holds.
        level_ = gm.object();
        aim_.clear();
        restUntil_.clear();
        outOfReach_.clear();
        scoreSeen_ = -1;
        loopMade_ = false;
        evadeWay_ = 0;
        turnedAbout_ = -1e9;
    }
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
    const size_t slot = static_cast<size_t>(gm.SlotOf(gm.ID));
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

    // A watcher whose sight fails the level, once the route is done: keep away from him round a
    // loop of the yard until the countdown is over.
    for (DetectPlayer* sight : scene().FindAll<DetectPlayer>()) {
        if (!inLevel(sight->object())) continue;
        Evade(gm, sight->object());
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

    // Then points: the nearest scoring target not left alone. One just hit is rested a moment;
    // one the kitten could not get at (behind a net, say) is left alone until a hit elsewhere has
    // taken the kitten somewhere else, or until no target is left to try.
    if (!pointsWanted) {
        ReleaseStick();
        return;
    }
    if (scoreSeen_ >= 0 && quest->scoreCollected() > scoreSeen_ && !aim_.empty()) {
        restUntil_[aim_] = now + 1.0;
        aim_.clear();
        outOfReach_.clear();
    }
    scoreSeen_ = quest->scoreCollected();
    Object* target = aim_.empty() ? nullptr : scene().Find(aim_);
    if (target && !inLevel(*target)) target = nullptr;
    if (target && now - aimSince_ > kGiveUpSeconds) {
        outOfReach_.insert(aim_);
        target = nullptr;
    }
    if (!target) {
        float best = 1e9f;
        for (AddForce* t : scene().FindAll<AddForce>()) {
            if (t->pushOnly() || t->scoreAdd() <= 0 || !inLevel(t->object())) continue;
            const std::string path = t->object().Path();
            if (auto r = restUntil_.find(path); r != restUntil_.end() && r->second > now) continue;
            if (outOfReach_.count(path)) continue;
            float d = steering::FlatDistance(t->transform().position(), at);
            if (d < best) best = d, target = &t->object();
        }
        if (!target) {
            outOfReach_.clear();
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
    in.SetAxis(InputAxis::MouseX, steering::LookFor(turn, in.GetAxis(InputAxis::MouseX)));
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
    in.SetAxis(InputAxis::MouseX, steering::LookFor(turn, in.GetAxis(InputAxis::MouseX)));
    // Close in at a walk and keep pace once near, but never push into the creature, whose back the
    // kitten's step would climb; the least touch of the stick keeps it turning with the camera.
    float ahead = 0.01f;
    if (std::abs(turn) < 20 && d > 0.9f) ahead = 1;
    else if (std::abs(turn) < 20 && d > 0.7f) ahead = 0.35f;
    in.SetAxis(InputAxis::Vertical, ahead);
}

bool Autopilot::MakeLoop(Vec3 from) {
    Navigation& nav = scene().nav();
    auto mesh = nav.MeshAt(from);
    if (!mesh) return false;
    const Vec3 lo = RecastNav::BoundsMin(*mesh), hi = RecastNav::BoundsMax(*mesh);
    const Vec3 centre{(lo.x + hi.x) / 2, from.y, (lo.z + hi.z) / 2};
    auto pointAt = [&](float r, int i) {
        const float a = 2 * kPi * static_cast<float>(i) / kLoopPoints;
        return centre + Vec3{r * std::sin(a), 0, r * std::cos(a)};
    };
    // From the widest ring inward: the first whose points are all on the mesh with a straight way
    // on open ground from each to the next.
    for (float r = std::min(hi.x - lo.x, hi.z - lo.z) / 2; r > 2 * kLoopClearance; r -= 0.25f) {
        bool open = true;
        for (int i = 0; i < kLoopPoints && open; ++i) {
            const Vec3 p = pointAt(r, i);
            Vec3 on;
            open = RecastNav::Nearest(*mesh, p, on) && steering::FlatDistance(on, p) < 0.05f;
            auto way = open ? nav.FindPath(p, pointAt(r, i + 1)) : std::nullopt;
            open = open && way && way->size() == 2 && steering::FlatDistance(way->back(), pointAt(r, i + 1)) < 0.05f;
        }
        if (open) {
            loopCentre_ = centre;
            loopRadius_ = r - kLoopClearance;
            return true;
        }
    }
    return false;
}

void Autopilot::Evade(GameManager& gm, const Object& sight) {
    const Vec3 at = gm.Player->transform.position();
    const double now = scene().time().time;
    if (!loopMade_) {
        loopMade_ = true;
        if (!MakeLoop(at)) {
            // No walking mesh (nor a watcher walking on one): round the level's middle.
            loopCentre_ = gm.Levels[static_cast<size_t>(gm.SlotOf(gm.ID))]->transform.position();
            loopRadius_ = 5.0f;
        }
    }
    // The danger is the sight zone, not the man: its middle, and its reach on the ground.
    Vec3 eye = sight.transform.position();
    float reach = 0;
    if (auto* zone = sight.Get<Collider>()) {
        const ColliderShape shape = zone->Shape();
        const Vec3 scale = sight.transform.lossyScale();
        eye = sight.transform.TransformPoint(zone->center);
        reach = shape.type == ColliderShape::Type::Box ? std::hypot(shape.size.x * scale.x, shape.size.z * scale.z) / 2
                                                       : shape.radius * std::max(scale.x, scale.z);
    }
    const float apart = steering::FlatDistance(at, eye) - reach;
    const Vec3 k = at - loopCentre_, m = eye - loopCentre_;
    const float mine = std::atan2(k.x, k.z);
    // Where he stands round the loop from the kitten, -pi .. pi, positive the way of +angle.
    const float his = std::remainder(std::atan2(m.x, m.z) - mine, 2 * kPi);
    if (evadeWay_ == 0) evadeWay_ = his > 0 ? -1.0f : 1.0f;
    // Turned about only when he stands on the way ahead and near, and then not again for a while.
    const bool ahead = his * evadeWay_ > 0 && std::abs(his) < kPi / 2;
    if (ahead && apart < kTurnAboutNear && now - turnedAbout_ > kTurnAboutHold) {
        evadeWay_ = -evadeWay_;
        turnedAbout_ = now;
    }
    const float angle = mine + evadeWay_ * kLoopLead / loopRadius_;
    const Vec3 aim = loopCentre_ + Vec3{loopRadius_ * std::sin(angle), 0, loopRadius_ * std::cos(angle)};
    SteerTo(gm, aim, apart < kSprintNear);
}

void Autopilot::ReleaseStick() {
    Input& in = scene().input();
    in.SetAxis(InputAxis::MouseX, 0);
    in.SetAxis(InputAxis::Vertical, 0);
    in.SetButton(InputButton::Sprint, false);
    in.SetButton(InputButton::Fire1, false);
}

} // namespace pt
