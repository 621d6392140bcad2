#pragma once
// The quest tracker: one per level scene, on the level controller's object (after GameManager,
// whose start sets the level id this one reads). It sets up the level's objective panels from its
// per-level table, counts what the objective components report (points, food, drinks, kills), and
// after every report tests all the level's goals, running the level-success sequence of the
// TriggerScript on its object when they are met.
//
// A finished task is finished: the first test that finds every goal met runs the success sequence
// and says "Task Completed", and from then on reports are ignored, so a scoring target the kitten
// keeps bumping neither logs the completion again nor moves a count on the panel. Before that, the
// remaining counters have no floor: a report that takes one below 0 still counts as done.
#include <string>
#include <vector>

#include "engine/runtime/Component.hpp"
#include "game/objectives/QuestID.hpp"
#include "game/objectives/ReplacedImage.hpp"
#include "game/objectives/ReplacedText.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Image;
class Text;
class LoadContext;
struct LevelRecord;

class QuestGame : public Component {
public:
    int LevelID = 0;            // set at start from the level controller
    ReplacedImage RplImage;     // the four objective panels
    ReplacedText RplTxt;        // their goal and count texts
    std::vector<QuestID> QID;   // by level id, from the level files (their "objectives")
    int value = 0;              // kills still needed, first counter

private:
    int value1 = 0;             // kills still needed, second counter
    int foodValue = 0;          // food items still to eat
    int foodCollector = 0;      // food items eaten
    int waterCollector = 0;     // drinks taken
    int waterValue = 0;         // drinks still needed
    int enemiesCounter = 0;     // kills made, first counter
    int enemiesCounter1 = 0;    // kills made, second counter
    int Scoretarget = 0;        // points goal; 0 where the level has none
    int ScoreCollected = 0;     // points gained, never above Scoretarget
    bool taskDone = false;      // every goal was met and reported; reports change nothing since

public:
    static void Describe(TypeBuilder<QuestGame>& t);

    void OnStart() override;

    void AccordingLevels();
    void RemaningScore(int Score);
    void RemaningFood();
    void RemaningWater();
    void RemaningEnemies();
    void RemaningEnemies1();
    void CheckQuest();

    // For tests and tools.
    int scoreTarget() const { return Scoretarget; }
    int scoreCollected() const { return ScoreCollected; }
    int foodStillNeeded() const { return foodValue; }
    int drinksStillNeeded() const { return waterValue; }
    int secondKillsStillNeeded() const { return value1; }

private:
    // The level files' records: each level's objectives, by id.
    void TakeLevels(std::vector<LevelRecord>& levels, LoadContext& ctx);
    void HideAllPanels();
    void ShowPanel(size_t k, const std::string& goal);
    Image* Panel(size_t k) const;
    void SetText(const std::vector<Ref<Text>>& texts, size_t k, const std::string& s) const;
    // One more of a goal's things: its count on panel `panel` goes up, what is still needed down,
    // and the goals are tested.
    void CountOne(int& counter, int& stillNeeded, size_t panel);
};

} // namespace pt
