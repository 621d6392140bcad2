// GameManager: level start, the level records and slots, the kitten's spawn, the controls' visibility, coins.
#include "game/level/GameManager.hpp"

#include <string>

#include "engine/render/Renderer.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Type.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManagerParts.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"

namespace pt {

using namespace level;

void GameManager::TakeLevels(std::vector<LevelRecord>& levels, LoadContext& ctx) {
    if (levels.empty()) ctx.Fail("no level files: each level's file carries its \"level\" record beside its objects");
    if (!Levels.empty() || !PlayerSpawnPosition.empty() || !CutSceneNo.empty() || !LongScene.empty())
        ctx.Fail("Levels, PlayerSpawnPosition, CutSceneNo and LongScene are built from the level files' records, not listed here");
    const size_t n = levels.size();
    auto fail = [&](size_t record, const std::string& field, const std::string& message) {
        ctx.BeginRecord(record);
        ctx.PushField(field);
        ctx.Fail(message);
    };
    // Ids and slots each run 0..n-1, one file apiece: an id past the end means one is missing.
    std::vector<size_t> withId(n, n), inSlot(n, n);
    for (size_t i = 0; i < n; ++i) {
        const LevelRecord& l = levels[i];
        if (l.id < 0) fail(i, ".id", "a level id is 0 or more, not " + std::to_string(l.id));
        if (l.slot < 0 || static_cast<size_t>(l.slot) >= n)
            fail(i, ".slot", "slot " + std::to_string(l.slot) + " is outside 0.." + std::to_string(n - 1) + " (" + std::to_string(n) + " level files)");
        if (inSlot[static_cast<size_t>(l.slot)] != n) fail(i, ".slot", "slot " + std::to_string(l.slot) + " is already another level's");
        inSlot[static_cast<size_t>(l.slot)] = i;
        if (static_cast<size_t>(l.id) < n) {
            if (withId[static_cast<size_t>(l.id)] != n) fail(i, ".id", "level id " + std::to_string(l.id) + " is already another level file's");
            withId[static_cast<size_t>(l.id)] = i;
        }
        if (l.reward < 0) fail(i, ".reward", "a reward is 0 coins or more, not " + std::to_string(l.reward));
        if (l.rateUsAfter && !(*l.rateUsAfter >= 0))
            fail(i, ".rateUsAfter", "the rate-us dialog comes 0 seconds or more after the briefing, not " + FormatPlain(*l.rateUsAfter));
        if (l.timeChallenge && l.timeChallenge->seconds < 1)
            fail(i, ".timeChallenge.seconds", "a time challenge lasts 1 second or more, not " + std::to_string(l.timeChallenge->seconds));
        for (size_t s = 0; s < l.opening.size(); ++s) {
            OpeningStep& step = levels[i].opening[s];
            const std::string at = ".opening[" + std::to_string(s) + "]";
            if (!OpeningStep::KindOf(step.step, step.kind))
                fail(i, at + ".step", "unknown step '" + step.step + "' (steps: show, hide, camera, wait, set, sound, source, pan)");
            // What each kind acts on must be named: the player uses it without a test.
            using K = OpeningStep::Kind;
            if ((step.kind == K::Show || step.kind == K::Hide) && step.objects.empty())
                fail(i, at + ".objects", "a " + step.step + " step names the objects it switches");
            if (step.kind == K::Camera && step.cameras.empty()) fail(i, at + ".cameras", "a camera step names the cameras it switches");
            if (step.kind == K::Set && step.animators.empty()) fail(i, at + ".animators", "a set step names the animators it sets");
            if (step.kind == K::Set && step.parameter.empty()) fail(i, at + ".parameter", "a set step names the animator parameter it sets");
            if (step.kind == K::Source && step.sources.empty()) fail(i, at + ".sources", "a source step names the audio sources it switches on");
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (static_cast<size_t>(levels[i].id) >= n) {
            size_t missing = 0;
            while (withId[missing] != n) ++missing;
            fail(i, ".id", "level id " + std::to_string(levels[i].id) + " leaves a gap: no level file has id " + std::to_string(missing));
        }

    Levels.resize(n);
    PlayerSpawnPosition.resize(n);
    CutSceneNo.resize(n);
    LongScene.resize(n);
    records_.resize(n);
    for (LevelRecord& l : levels) {
        const auto id = static_cast<size_t>(l.id), slot = static_cast<size_t>(l.slot);
        Levels[slot] = l.root;
        PlayerSpawnPosition[slot] = l.spawn;
        CutSceneNo[id] = l.cutScene;
        LongScene[id] = std::move(l.longScene);
        records_[id] = std::move(l);
    }
}

const LevelRecord* GameManager::Running() const {
    return ID >= 0 && ID < LevelCount() ? &records_[static_cast<size_t>(ID)] : nullptr;
}

void GameManager::OnStart() {
    ProgressStore store(scene().store());
    successbool = false;
    scene().SetTimeScale(1);
    ID = store.ReadInt(key);
    for (auto& level : Levels) Hide(level);
    // No such level (a restart after the last one was won, or a damaged store): the player picks
    // one on the selector, and the stored id is left for the selector's own reading. Every level
    // table below is indexed by ID without a test, which this makes safe.
    if (ID < 0 || ID >= LevelCount()) {
        log().Info("Level " + std::to_string(ID) + " does not exist; opening the level selector");
        HideCanvas();
        scene().Load("LevelSelector");
        return;
    }
    T_Score = store.ReadInt(StoreKeys::TotalMoney);
    CoinsText->text = std::to_string(T_Score);
    LoadLevel();
    PlayerPosiTion();
    HideCanvas();
    // While the level loads, all it can show (its objects, the kitten, the UI and its dialogs; not
    // the other levels) is made ready to draw, so no frame of play stops to upload or compile.
    std::vector<const Object*> otherLevels;
    for (size_t slot = 0; slot < Levels.size(); ++slot)
        if (static_cast<int>(slot) != SlotOf(ID)) otherLevels.push_back(Levels[slot].Get());
    scene().renderer().Prepare(otherLevels);
    Start(f_LongStartScene());
}

int GameManager::SlotOf(int levelId) const {
    return levelId >= 0 && levelId < LevelCount() ? records_[static_cast<size_t>(levelId)].slot : levelId;
}

void GameManager::LoadLevel() {
    if (ID < 0 || ID >= LevelCount()) return;
    Show(Levels[static_cast<size_t>(SlotOf(ID))]);
    InfoString = records_[static_cast<size_t>(ID)].briefing;
    InfoText->text = InfoString;
}

void GameManager::PlayerPosiTion() {
    const Transform& spawn = PlayerSpawnPosition[static_cast<size_t>(SlotOf(ID))]->transform;
    Player->transform.SetPosition(spawn.position());
    Player->transform.SetRotation(spawn.rotation());
}

void GameManager::HideCanvas() {
    Hide(ButonsCanvas);
    Hide(Joystick);
    Hide(TrackPad);
    for (size_t i : {0u, 1u, 2u}) Hide(CfppButtons[i]);
}

void GameManager::ShowCanvas() {
    // A dead kitten (gone, or going) gets no controls back, from a dialog or the pause box alike.
    if (!Player) return;
    if (auto* health = Player->Get<PlayerHealthBehaviour>(); health && health->dead()) return;
    Show(ButonsCanvas);
    if (!Player->activeInHierarchy()) return;
    Show(Joystick);
    Show(TrackPad);
    Show(CfppButtons[0]);
    Show(CfppButtons[2]);
}

void GameManager::HideGameGUI() { Hide(Joystick); }

void GameManager::ShowGameGUI() { Show(Joystick); }

void GameManager::AddCoins(int CoinsAdd) {
    ProgressStore store(scene().store());
    int balance = store.ReadInt(StoreKeys::TotalMoney) + CoinsAdd;
    store.WriteInt(StoreKeys::TotalMoney, balance);
    CoinsText->text = std::to_string(balance);
}

} // namespace pt
