// GameManager: level start, the level table and slots, the kitten's spawn, the controls' visibility, coins.
#include "game/level/GameManager.hpp"

#include <array>

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManagerParts.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"

namespace pt {

using namespace level;

namespace {

struct LevelRow {
    int id;
    const char* briefing;
};

// Tested in this order; the slot comes from SlotOf.
constexpr std::array<LevelRow, 14> kLevelTable{{
    {0, "Follow the map and reach at checkpoint."},
    {1, "Hit the gift boxes and gain points."},
    {2, "Collect the fish point and enjoy in pool."},
    {3, "Hit items in house and gain points."},
    {4, "Eat biscuit and don't get caught for 45 sec."},
    {5, "Kill two enemies rat and complete the level."},
    {8, "Hit multiple footbal and get 150 points."},
    {7, "Collect multiple checkpoints and complete the level."},
    {6, "You are a homeless kitten. Creat a home for yourself."},
    {11, "Collect and save some food for yourself."},
    {10, "Collect 250 points by hiting those balls and boxes."},
    {9, "Hunt the chicken and take her to home."},
    {12, "Collect only 250 points by hitting objects inside the house."},
    {13, "Hunt 2 chicken and a rat to complete this level."},
}};

} // namespace

void GameManager::OnStart() {
    ProgressStore store(scene().store());
    successbool = false;
    scene().SetTimeScale(1);
    ID = store.ReadInt(key);
    for (auto& level : Levels) Hide(level);
    // No such level (a restart after the last one was won, or a damaged store): the player picks
    // one on the selector, and the stored id is left for the selector's own reading. Every level
    // table below is indexed by ID without a test, which this makes safe.
    if (ID < 0 || static_cast<size_t>(ID) >= kLevelTable.size()) {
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
    Start(f_LongStartScene());
}

int GameManager::SlotOf(int levelId) {
    switch (levelId) {
        case 6: return 8;
        case 8: return 6;
        case 9: return 11;
        case 11: return 9;
        default: return levelId;
    }
}

void GameManager::LoadLevel() {
    for (const LevelRow& row : kLevelTable) {
        if (row.id != ID) continue;
        Show(Levels[static_cast<size_t>(SlotOf(ID))]);
        InfoString = row.briefing;
        InfoText->text = row.briefing;
        return;
    }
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
