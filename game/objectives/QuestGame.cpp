#include "game/objectives/QuestGame.hpp"

#include <array>

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelRecord.hpp"
#include "game/objectives/TriggerScript.hpp"

namespace pt {

namespace {

// The objective panel each level shows. panel -1 hides the whole panel group. The goal texts of
// the kill and drink levels are fixed: completion follows the lengths of the level's lists, which
// may differ from what the panel promises.
struct PanelSetUp {
    int panel;
    int scoreTarget;
    const char* goal;
};
constexpr std::array<PanelSetUp, 14> kPanels{{
    {-1, 0, ""},      // 0  route
    {0, 150, "150"},  // 1  gift boxes
    {-1, 0, ""},      // 2
    {0, 100, "100"},  // 3  house
    {-1, 0, ""},      // 4
    {2, 0, "2"},      // 5  two rats
    {-1, 0, ""},      // 6
    {1, 0, "5"},      // 7  drinks
    {0, 150, "150"},  // 8  footballs against the clock
    {-1, 0, ""},      // 9
    {0, 250, "250"},  // 10
    {-1, 0, ""},      // 11
    {0, 250, "250"},  // 12
    {2, 0, "3"},      // 13 two chickens and a rat
}};

int Length(const std::vector<ObjectHandle>& list) { return static_cast<int>(list.size()); }

} // namespace

// The level controller, which takes the same records, refuses a gap or a duplicate in their ids.
void QuestGame::TakeLevels(std::vector<LevelRecord>& levels, LoadContext& ctx) {
    if (levels.empty()) return;
    if (!QID.empty()) ctx.Fail("QID is built from the level files' objectives, not listed here");
    for (LevelRecord& l : levels) {
        if (l.id < 0) continue;
        if (static_cast<size_t>(l.id) >= QID.size()) QID.resize(static_cast<size_t>(l.id) + 1);
        QID[static_cast<size_t>(l.id)] = std::move(l.objectives);
    }
}

void QuestGame::Describe(TypeBuilder<QuestGame>& t) {
    t.Field("LevelID", &QuestGame::LevelID);
    t.Field("RplImage", &QuestGame::RplImage);
    t.Field("RplTxt", &QuestGame::RplTxt);
    t.Field("QID", &QuestGame::QID);
    t.Field("value", &QuestGame::value);
    t.Gather("level", &QuestGame::TakeLevels);
    t.Op("AccordingLevels", &QuestGame::AccordingLevels);
    t.Op("RemaningScore", &QuestGame::RemaningScore);
    t.Op("RemaningFood", &QuestGame::RemaningFood);
    t.Op("RemaningWater", &QuestGame::RemaningWater);
    t.Op("RemaningEnemies", &QuestGame::RemaningEnemies);
    t.Op("RemaningEnemies1", &QuestGame::RemaningEnemies1);
    t.Op("CheckQuest", &QuestGame::CheckQuest);
}

void QuestGame::OnStart() {
    // The controller sits before this component on the object, so its start has read the level.
    const GameManager* level = object().Get<GameManager>();
    LevelID = level->ID;
    // No such level (14 after the last one is won): the controller leaves for the level selector.
    if (LevelID < 0 || LevelID >= static_cast<int>(level->Levels.size())) return;
    if (LevelID >= static_cast<int>(QID.size())) {
        log().Warning("QuestGame on '" + object().Path() + "': no objective record for level " + std::to_string(LevelID));
        return;
    }
    const QuestID& e = QID[LevelID];
    value = Length(e.Enemies);
    value1 = Length(e.Enemies1);
    foodValue = Length(e.Food);
    waterValue = Length(e.Water);
    AccordingLevels();
}

void QuestGame::AccordingLevels() {
    if (LevelID < 0 || LevelID >= static_cast<int>(QID.size())) return;
    const QuestID& e = QID[LevelID];
    const SpriteRef none;
    const SpriteRef* icons[4] = {&e.FoodImage, &e.WaterImage, e.EnemiesImages.size() > 0 ? &e.EnemiesImages[0] : &none,
                                 e.EnemiesImages.size() > 1 ? &e.EnemiesImages[1] : &none};
    for (size_t k = 0; k < 4; ++k)
        if (Image* panel = Panel(k)) panel->sprite = *icons[k];

    if (LevelID >= static_cast<int>(kPanels.size())) return;
    const PanelSetUp& setUp = kPanels[LevelID];
    if (setUp.panel < 0) {
        if (Image* first = Panel(0))
            if (Object* group = first->object().parent()) group->Hide();
        return;
    }
    if (setUp.scoreTarget > 0) Scoretarget = setUp.scoreTarget;
    ShowPanel(static_cast<size_t>(setUp.panel), setUp.goal);
}

void QuestGame::HideAllPanels() {
    for (const Ref<Image>& panel : RplImage.TaskPanel)
        if (panel) panel->object().Hide();
}

void QuestGame::ShowPanel(size_t k, const std::string& goal) {
    HideAllPanels();
    if (Image* panel = Panel(k)) panel->object().Show();
    SetText(RplTxt.TotalText, k, goal);
    SetText(RplTxt.CountText, k, "0");
}

Image* QuestGame::Panel(size_t k) const {
    return k < RplImage.TaskPanel.size() ? RplImage.TaskPanel[k].Get() : nullptr;
}

void QuestGame::SetText(const std::vector<Ref<Text>>& texts, size_t k, const std::string& s) const {
    if (k < texts.size() && texts[k]) texts[k]->text = s;
}

void QuestGame::RemaningScore(int Score) {
    if (taskDone) return;
    ScoreCollected += Score;
    if (ScoreCollected > Scoretarget) ScoreCollected = Scoretarget;
    SetText(RplTxt.CountText, 0, std::to_string(ScoreCollected));
    CheckQuest();
}

void QuestGame::RemaningFood() { CountOne(foodCollector, foodValue, 0); }
void QuestGame::RemaningWater() { CountOne(waterCollector, waterValue, 1); }
void QuestGame::RemaningEnemies() { CountOne(enemiesCounter, value, 2); }
void QuestGame::RemaningEnemies1() { CountOne(enemiesCounter1, value1, 3); }

void QuestGame::CountOne(int& counter, int& stillNeeded, size_t panel) {
    if (taskDone) return;
    counter += 1;
    stillNeeded -= 1;
    SetText(RplTxt.CountText, panel, std::to_string(counter));
    CheckQuest();
}

void QuestGame::CheckQuest() {
    if (taskDone) return;
    if (value > 0 || foodValue > 0 || waterValue > 0 || value1 > 0 || ScoreCollected < Scoretarget) {
        log().Info("Task Remanings");
        return;
    }
    taskDone = true;
    object().Get<TriggerScript>()->StayinParking();
    log().Info("Task Completed");
}

} // namespace pt
