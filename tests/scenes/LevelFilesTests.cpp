// A level is one file: its objects and, beside them, its "level" record, from which the level
// controller and the quest tracker build their per-level lists in id order. A copy of the game's
// content with one more level file (and its include line) plays into that level; a level file
// that is wrong in any of the ways that matter refuses the scene, naming its file and field.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/QuestGame.hpp"
#include "support/TextFile.hpp"
#include "support/World.hpp"

namespace pt::test {
namespace {

// One frame of the sixty a second that the tests step by. The timing checks look one kDt before
// and one kDt after an expected moment, so a step passes if it lands within that two-frame window.
constexpr float kDt = 1.0f / 60.0f;

// The game's content, copied, so a test can add or change level files.
class ContentCopy {
public:
    // Copies the whole content tree, subfolders included, into this object's own folder, so what
    // one test writes or edits is not seen by a test with another copy. The tests declare it
    // before their World, so it is destroyed after the World that was given its path.
    ContentCopy() { std::filesystem::copy(ContentLibrary::DefaultFolder(), dir_.path(), std::filesystem::copy_options::recursive); }
    const std::filesystem::path& path() const { return dir_.path(); }
    // Opening the stream truncates a file that exists and creates one that does not, but it makes
    // no folders, so the folder part of `relative` must already be in the copy. The stream is a
    // temporary: it is flushed and closed at the end of the statement, so a World built next reads
    // the full text.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir_.path() / relative) << text; }
    // Replaces the first `from` in a file with `to`; fails the test when the file has none.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        std::string text = test::ReadText(dir_.path() / relative);
        const size_t at = text.find(from);
        // The assertion returns from Edit only, with the file left as it was; the calling test is
        // marked failed but runs on. ASSERT macros also need a void function, which is why Edit
        // returns nothing.
        ASSERT_NE(at, std::string::npos) << relative << " has no " << from;
        text.replace(at, from.size(), to);
        Write(relative, text);
    }
    // The one line that adds a level file to the level scene.
    void IncludeLevel(const std::string& file) {
        // Level 13's include line serves as the anchor. It is put back with a comma and the new
        // line after it, and since the replacement ends without a comma the JSON stays valid
        // whether or not Level 13 is the last entry. The anchor has to match the scene file to the
        // character.
        Edit("scenes/MainScene.json", "{\"include\": \"scenes/levels/Level13.json\"}",
             "{\"include\": \"scenes/levels/Level13.json\"},\n    {\"include\": \"scenes/levels/" + file + "\"}");
    }

private:
    // The folder the members above work in; it is made before the constructor body runs, so the
    // copy has a place to go.
    TempFolder dir_{"pawtrail-levels"};
};

// A small fifteenth level: a floor, a spawn point, the briefing pan's points, two scene cameras,
// a sign that the opening shows 2 s in and a cat whose "run" it sets with the pan; the scene
// cameras switch at 1 s and 3 s.
std::string Level14(const std::string& record) {
    // `record` is pasted in unchecked as the value of "level", so it has to be a whole JSON value.
    // Sign and SceneCam1 start inactive and SceneCam0 active, which lets the tests see the
    // opening's show and camera steps take effect. The object paths in the record start with
    // "Levels/", the parent under which the level scene puts this root.
    return R"({
 "objects": [
  {
   "name": "Level14",
   "position": [1500, 0, 0],
   "children": [
    {"name": "Ground", "position": [0, -0.1, 0], "scale": [20, 0.2, 20], "components": [{"type": "BoxCollider"}]},
    {"name": "Spawn", "position": [1, 0, -3], "rotation": [0, 90, 0]},
    {"name": "CutStart", "position": [0, 4, -8], "rotation": [15, 0, 0]},
    {"name": "CutTarget", "position": [0, 3, -6]},
    {"name": "Sign", "active": false, "position": [0, 1, 2]},
    {"name": "SceneCam0", "position": [5, 3, -5], "components": [{"type": "Camera", "depth": 0}]},
    {"name": "SceneCam1", "active": false, "position": [-5, 3, -5], "components": [{"type": "Camera", "depth": 0}]},
    {"name": "Cat", "position": [2, 0, 2], "components": [{"type": "Animator", "controller": "MotherCat"}, {"type": "ModelRenderer", "model": "Cat"}]}
   ]
  }
 ],
 "level": )" + record + "\n}\n";
}

// Builds the record as text, with the parts that the broken cases vary as arguments. `firstStep`
// is pasted in as raw JSON and so carries its own quotes. The opening's steps are counted from 0
// in the refusal messages: the first wait is 0, the show step 4, the pan 7 and the set step 8, so
// adding or moving a step here changes the messages expected further down.
std::string Record(int id = 14, int slot = 14, const std::string& firstStep = R"("wait")", const std::string& drop = "") {
    std::string r = R"({
  "id": )" + std::to_string(id) + R"(,
  "slot": )" + std::to_string(slot) + R"(,
  "root": "Levels/Level14",
  "spawn": "Levels/Level14/Spawn",
  "briefing": "Find the sign.",
  "opening": [
   {"step": )" + firstStep + R"(, "seconds": 1},
   {"step": "camera", "cameras": ["Levels/Level14/SceneCam0"], "on": false},
   {"step": "camera", "cameras": ["Levels/Level14/SceneCam1"], "on": true},
   {"step": "wait", "seconds": 1},
   {"step": "show", "objects": ["Levels/Level14/Sign"]},
   {"step": "wait", "seconds": 1},
   {"step": "camera", "cameras": ["Levels/Level14/SceneCam1"], "on": false},
   {"step": "pan"},
   {"step": "set", "animators": ["Levels/Level14/Cat"], "parameter": "run", "on": true}
  ],
  "StartCutScene": {"StartPoint": "Levels/Level14/CutStart", "TargetPoint": "Levels/Level14/CutTarget", "TimeOfScene": 2.5},
  "LongCutScene": {"SceneCamera": ["Levels/Level14/SceneCam0", "Levels/Level14/SceneCam1"], "Targets": ["Levels/Level14/Sign"]},
  "objectives": {"FoodImage": "icon-fish", "WaterImage": "icon-water", "EnemiesImages": ["icon-rat", "icon-chicken"]},
  "picture": "level_3",
  "reward": 350
 })";
    // `drop` takes out a field by erasing from its opening quote through the end of its line,
    // comma included. That suits a field written on one line with another after it, such as
    // "spawn" or "picture". Dropping "opening" would leave its steps behind, and dropping the last
    // field, "reward", would leave a comma before the closing brace.
    if (!drop.empty()) {
        const size_t at = r.find("\"" + drop + "\"");
        const size_t end = r.find('\n', at);
        r.erase(at, end - at + 1);
    }
    return r;
}

// Plays the added level from load to reward. The store is filled before the load, because the
// level to play and the balance are taken from it; the lists are checked next, then the opening
// against the clock, then the briefing and the payout.
TEST(LevelFiles, AFifteenthLevelIsOneFileAndOneLineAndPlaysIntoItsBriefing) {
    ContentCopy content;
    content.Write("scenes/levels/Level14.json", Level14(Record()));
    content.IncludeLevel("Level14.json");
    World w(content.path());
    ProgressStore(w->store()).WriteInt("Level", 14);
    ProgressStore(w->store()).WriteInt("TotalMoney", 40);
    w.Load("MainScene");
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);

    // Read into the lists by id (and by slot), beside the fourteen levels, which keep theirs.
    EXPECT_EQ(gm->LevelCount(), 15);
    // These sizes are asserted, not just expected, because the lines below index entry 14 of the
    // lists and would read past the end of a shorter one.
    ASSERT_EQ(gm->Levels.size(), 15u);
    ASSERT_EQ(gm->PlayerSpawnPosition.size(), 15u);
    ASSERT_EQ(gm->CutSceneNo.size(), 15u);
    ASSERT_EQ(gm->LongScene.size(), 15u);
    EXPECT_EQ(w->Find("Controller")->Get<QuestGame>()->QID.size(), 15u);
    EXPECT_EQ(gm->Levels[14]->name, "Level14");
    EXPECT_EQ(gm->SlotOf(14), 14);
    EXPECT_EQ(gm->SlotOf(6), 8) << "the other levels keep their slots";
    EXPECT_EQ(gm->SlotOf(15), 15) << "an id with no level keeps its number";
    EXPECT_FLOAT_EQ(gm->CutSceneNo[14].TimeOfScene, 2.5f);
    EXPECT_FLOAT_EQ(gm->CutSceneNo[14].camspeed, 2) << "left out, the pan's speed keeps its default";

    w.Frames(1);  // level start
    // Taken after the first frame, so the opening's times count from the frame in which the level
    // started and not from the load.
    const double start = w->time().time;
    EXPECT_TRUE(gm->Levels[14]->activeInHierarchy());
    for (size_t s = 0; s < 14; ++s) EXPECT_FALSE(gm->Levels[s]->activeInHierarchy()) << "slot " << s;
    EXPECT_EQ(gm->InfoText->text, "Find the sign.");
    EXPECT_EQ(gm->Player->transform.position(), gm->PlayerSpawnPosition[14]->transform.position());

    // The opening, step by step: one frame's wait, then 1 s, the cameras switch, 1 s, the sign, 1 s.
    Object& sign = *w->Find("Levels/Level14/Sign");
    Camera* cam0 = gm->LongScene[14].SceneCamera[0].Get();
    Camera* cam1 = gm->LongScene[14].SceneCamera[1].Get();
    // Steps whole frames until the clock reaches `t`. The small tolerance keeps a clock that falls
    // a rounding error short of `t` from costing one frame more, which would use up the margin of
    // the checks below.
    auto runUntil = [&](double t) {
        while (w->time().time < t - 1e-6) w.Frames(1);
    };
    // The opening resumes one frame after level start, and its waits add up from there: the
    // cameras switch at 1 s, the sign shows at 2 s and the pan starts at 3 s.
    const double resumed = start + kDt;
    // One frame before the first wait is over the scene must still be seen through the first
    // camera; one frame after it, through the second.
    runUntil(resumed + 1 - kDt);
    EXPECT_TRUE(cam0->renders());
    EXPECT_FALSE(cam1->renders());
    runUntil(resumed + 1 + kDt);
    EXPECT_FALSE(cam0->renders());
    EXPECT_TRUE(cam1->renders());
    EXPECT_FALSE(sign.activeInHierarchy());
    runUntil(resumed + 2 + kDt);
    EXPECT_TRUE(sign.activeInHierarchy());
    // The third wait is still running here, so showing the sign must not have set off the pan as
    // well.
    EXPECT_FALSE(gm->StartScene);
    runUntil(resumed + 3 + kDt);
    EXPECT_TRUE(gm->StartScene) << "the pan starts 3 s in";
    EXPECT_FALSE(cam1->renders());
    EXPECT_TRUE(gm->CutSceneCam->renders());
    // The set step comes after the pan step with no wait between them. That the cat already runs
    // here, about 2.5 s before the briefing box opens, shows that the pan step does not hold up
    // the steps behind it.
    EXPECT_TRUE(w->Find("Levels/Level14/Cat")->Get<Animator>()->GetBool("run")) << "set with the pan, by the id bound at load";

    // The briefing box opens the level's TimeOfScene after the pan's start.
    runUntil(resumed + 3 + 2.5 - kDt);
    // The box is due 5.5 s after `resumed`: 3 s of waits and then the 2.5 s of TimeOfScene. It
    // must be closed one frame before that and open one frame after.
    EXPECT_FALSE(gm->InfoBox->object().activeInHierarchy());
    runUntil(resumed + 3 + 2.5 + kDt);
    EXPECT_TRUE(gm->InfoBox->object().activeInHierarchy());
    // Won: the success dialog adds this level's reward to the balance read at level start.
    gm->ShowSuccessBox();
    // The store held 40 before the load and the record's reward is 350, so the balance becomes
    // 390.
    EXPECT_EQ(ProgressStore(w->store()).ReadInt("TotalMoney"), 40 + 350);
    // A few more frames with the dialog up, so that an error logged just after the win is caught
    // by the check below too.
    w.Frames(10);
    w.ExpectNoErrors();
}

// The same file and line give the selector its fifteenth button, with the level's picture once it
// is open, read from the level files' records without building their objects.
TEST(LevelFiles, AFifteenthLevelGetsItsButtonAndPictureOnTheSelector) {
    ContentCopy content;
    content.Write("scenes/levels/Level14.json", Level14(Record()));
    content.IncludeLevel("Level14.json");
    World w(content.path());
    // Loads the selector afresh for a given SavedLevel and looks the button up again, since the
    // button belongs to the scene just loaded. The frame after the load lets the selector set its
    // buttons up before they are read.
    auto open = [&](int savedLevel) {
        ProgressStore(w->store()).WriteInt("SavedLevel", savedLevel);
        w.Load("LevelSelector");
        w.Frames(1);
        return w->Find("Canvas/Levels/Level14");
    };
    // With SavedLevel 13 the ids up to 13 are open, so id 14 is the first locked one: it shows the
    // lock, while Level 13 beside it shows its own picture.
    Object* button = open(13);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(w->Find("Canvas/Levels")->childCount(), 15u);
    EXPECT_EQ(w->Find("Levels/Level14"), nullptr) << "the level's objects stay in the level scene";
    EXPECT_EQ(button->Get<Image>()->sprite.name, "lock");
    // The label is the id plus one: id 14 reads "15".
    EXPECT_EQ(button->child(0)->Get<Text>()->text, "15");
    EXPECT_EQ(w->Find("Canvas/Levels/Level13")->Get<Image>()->sprite.name, "level_13");

    button = open(14);
    EXPECT_EQ(button->Get<Image>()->sprite.name, "level_3") << "the picture its file names";
    EXPECT_TRUE(button->child(0)->activeInHierarchy());
    // Taps the screen at the middle of the button instead of calling its handler, so the button's
    // place and its wiring are tested too. The next frame carries the tap through to the stored
    // level and the change of scene.
    w->ui().Tap(button->Get<RectTransform>()->screenRect().center());
    w.Frames(1);
    EXPECT_EQ(ProgressStore(w->store()).ReadInt("Level"), 14);
    EXPECT_EQ(w->name(), "Loading");
    for (const LogEntry& e : w.log().Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

// What the briefing's OK starts comes from the level's file: a fifteenth level with a rate-us
// dialog, a short time challenge and the attack buttons gets all three, the others none of them.
TEST(LevelFiles, WhatTheBriefingStartsComesFromTheLevelsFile) {
    ContentCopy content;
    std::string record = Record();
    // The new fields go in just ahead of "reward" and end with a comma, so the record remains
    // valid JSON.
    record.insert(record.find("\"reward\""),
                  "\"rateUsAfter\": 1.5, \"attackButtons\": true, \"timeChallenge\": {\"seconds\": 3, \"banner\": \"Quick!\"},\n  ");
    content.Write("scenes/levels/Level14.json", Level14(record));
    content.IncludeLevel("Level14.json");
    World w(content.path());
    // Starts a level in the same World and steps until its briefing box opens, then presses OK.
    // GameManager::Instance is read after the load, so the pointer returned belongs to the new
    // scene and replaces the one from an earlier call.
    auto openBriefing = [&](int id) {
        ProgressStore(w->store()).WriteInt("Level", id);
        w.Load("MainScene");
        GameManager* gm = GameManager::Instance;
        // The limit is 2400 frames, 40 s of play, so an opening that never reaches its briefing
        // fails the check below instead of hanging the test.
        for (int f = 0; f < 60 * 40 && !gm->InfoBox->object().activeInHierarchy(); ++f) w.Frames(1);
        // An EXPECT, because this lambda returns a value and the ASSERT macros return without one.
        EXPECT_TRUE(gm->InfoBox->object().activeInHierarchy()) << "level " << id;
        gm->InfoOK();
        return gm;
    };
    // For members that are components and reach their object through object(); the CfppButtons
    // entries are objects themselves and are asked directly.
    auto shown = [](const auto& c) { return c->object().activeInHierarchy(); };

    GameManager* gm = openBriefing(14);
    // No frame has run since InfoOK, so the buttons, the banner and the timer's first value must
    // be set within that call.
    EXPECT_TRUE(gm->CfppButtons[1]->activeInHierarchy());
    EXPECT_TRUE(gm->CfppButtons[3]->activeInHierarchy());
    EXPECT_EQ(gm->RunText->text, "Quick!");
    EXPECT_EQ(gm->TimerText->text, "3");
    // The dialog is due 1.5 s after OK: at 1.4 s it must still be hidden, and at 1.6 s it must be
    // up.
    w.Seconds(1.4f);
    EXPECT_FALSE(shown(gm->RateBox));
    w.Seconds(0.2f);
    EXPECT_TRUE(shown(gm->RateBox));
    // Brings the time since OK to 7.1 s: 4 s ahead of the countdown, the challenge's 3 s and 0.1 s
    // to spare. The 1.6 s already run are taken off, so this waits 5.5 s. No points were scored,
    // so the end of the challenge is a loss.
    w.Seconds(4 + 3 - 1.6f + 0.1f);
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Failed) << "the challenge ran out short of its points";
    for (const LogEntry& e : w.log().Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;

    // Level 1's file sets none of the three. Loading it after the fifteenth level in the same
    // World also shows that nothing carries over from the level before.
    gm = openBriefing(1);
    EXPECT_FALSE(gm->CfppButtons[1]->activeInHierarchy());
    EXPECT_FALSE(shown(gm->RunText));
    // Longer than the 7.1 s that took the fifteenth level through its dialog and its challenge, so
    // either of them starting here by mistake would have shown by now.
    w.Seconds(10);
    EXPECT_FALSE(shown(gm->RateBox));
    EXPECT_FALSE(gm->TimeBool);
    EXPECT_EQ(gm->outcome(), GameManager::Outcome::Playing);
}

// One refusal case. `name` becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores; `expect` leaves out the "scene ... refused" prefix, which the
// test puts in front.
struct BrokenLevel {
    const char* name;
    std::string file;     // the fifteenth level's file, or "" to leave it out
    const char* expect;   // the message, from its file on
};

// The fifteenth level with one more field in its record.
std::string WithRule(const std::string& rule) {
    // `rule` is a field and its value with no comma, such as "rateUsAfter": -1. The comma is added
    // here and the field lands before "reward", outside the opening, so the step numbers in the
    // messages do not move.
    std::string r = Record();
    r.insert(r.find("\"reward\""), rule + ",\n  ");
    return Level14(r);
}

// The fifteenth level's file with its first `from` replaced by `to`.
std::string Replaced(std::string file, const std::string& from, const std::string& to) {
    // `from` must occur in the file: find would otherwise give npos, and replace throws
    // std::out_of_range for a position past the end. The table below calls this while it is being
    // initialised, before a test runs.
    file.replace(file.find(from), from.size(), to);
    return file;
}

// Each entry differs from the working level in one respect, so the message can be tied to that one
// change. Messages are compared whole, nearest names included, so some depend on the other levels'
// content too. With the new file there are 15 levels, so ids and slots must fill 0..14 once each:
// id 15 leaves 14 without a file, and slot 8 is the one level 6 already has.
const BrokenLevel kBroken[] = {
    {"unknown_step", Level14(Record(14, 14, R"("wiat")")),
     "content/scenes/levels/Level14.json: level.opening[0].step: unknown step 'wiat' (steps: show, hide, camera, wait, set, sound, source, pan)"},
    {"missing_record", Level14(Record(14, 14, R"("wait")", "StartCutScene")),
     "content/scenes/levels/Level14.json: level.StartCutScene: must be set"},
    {"missing_spawn", Level14(Record(14, 14, R"("wait")", "spawn")),
     "content/scenes/levels/Level14.json: level.spawn: must be set"},
    {"duplicate_id", Level14(Record(13, 14)),
     "content/scenes/levels/Level14.json: level.id: level id 13 is already another level file's"},
    {"gap_in_ids", Level14(Record(15, 14)),
     "content/scenes/levels/Level14.json: level.id: level id 15 is outside 0..14 (15 level files): none has level id 14"},
    {"duplicate_slot", Level14(Record(14, 8)),
     "content/scenes/levels/Level14.json: level.slot: slot 8 is already another level file's"},
    {"slot_out_of_range", Level14(Record(14, 15)),
     "content/scenes/levels/Level14.json: level.slot: slot 15 is outside 0..14 (15 level files): none has slot 14"},
    {"negative_slot", Level14(Record(14, -1)),
     "content/scenes/levels/Level14.json: level.slot: slot -1 is outside 0..14 (15 level files): none has slot 14"},
    {"misspelt_key", R"({"objects": [], "levle": {}})",
     "content/scenes/levels/Level14.json: unknown top-level key 'levle' (keys: objects, recordsOf)"},
    {"unknown_object", Level14([] {
         std::string r = Record();
         // The first match is in the show step, number 4; the long cut scene's Targets name the
         // sign again further on and stay correct. Only the 19 characters of the path are
         // replaced, so the closing quote and brackets matched with it remain.
         r.replace(r.find("Levels/Level14/Sign\"]}"), 19, "Levels/Level14/Sing");
         return r;
     }()),
     "content/scenes/levels/Level14.json: level.opening[4].objects[0]: no object at path 'Levels/Level14/Sing' (nearest: "
     "Levels/Level14/Sign, Levels/Level04/Bin, Levels/Level04/Shed)"},
    {"camera_step_without_cameras", Level14([] {
         std::string r = Record();
         // The text to remove includes the comma and space after the list, so step 1 is left as
         // valid JSON with only "step" and "on".
         const std::string cameras = "\"cameras\": [\"Levels/Level14/SceneCam0\"], ";
         r.erase(r.find(cameras), cameras.size());
         return r;
     }()),
     "content/scenes/levels/Level14.json: level.opening[1].cameras: a camera step names the cameras it switches"},
    {"set_step_on_an_object_without_an_animator", Level14([] {
         std::string r = Record();
         const std::string pan = "{\"step\": \"pan\"}";
         // The extra set step goes in before the pan and takes its number, 7, moving the pan to 8.
         // It names the sign, which has no components, so the object is found but the Animator is
         // not.
         r.replace(r.find(pan), pan.size(),
                   "{\"step\": \"set\", \"animators\": [\"Levels/Level14/Sign\"], \"parameter\": \"throw\"}, {\"step\": \"pan\"}");
         return r;
     }()),
     "content/scenes/levels/Level14.json: level.opening[7].animators[0]: object 'Levels/Level14/Sign' has no Animator"},
    {"set_step_with_a_misspelt_parameter", Replaced(Level14(Record()), "\"parameter\": \"run\"", "\"parameter\": \"rnu\""),
     "content/scenes/levels/Level14.json: level.opening[8].parameter: Animator on 'Levels/Level14/Cat': animator set-up 'MotherCat' has "
     "no bool parameter 'rnu' (nearest: run)"},
    {"set_step_on_an_animator_without_a_set_up", Replaced(Level14(Record()), "{\"type\": \"Animator\", \"controller\": \"MotherCat\"}",
                                                          "{\"type\": \"Animator\"}"),
     "content/scenes/levels/Level14.json: level.opening[8].parameter: Animator on 'Levels/Level14/Cat': no set-up ('controller'), so no "
     "bool parameter 'run'"},
    {"rate_us_before_the_briefing", WithRule("\"rateUsAfter\": -1"),
     "content/scenes/levels/Level14.json: level.rateUsAfter: the rate-us dialog comes 0 seconds or more after the briefing, not -1"},
    {"rate_us_after_no_number", WithRule("\"rateUsAfter\": \"soon\""),
     "content/scenes/levels/Level14.json: level.rateUsAfter: expected a number, got a string"},
    {"time_challenge_of_no_time", WithRule("\"timeChallenge\": {\"seconds\": 0, \"banner\": \"Now!\"}"),
     "content/scenes/levels/Level14.json: level.timeChallenge.seconds: a time challenge lasts 1 second or more, not 0"},
    {"time_challenge_without_its_banner", WithRule("\"timeChallenge\": {\"seconds\": 30}"),
     "content/scenes/levels/Level14.json: level.timeChallenge.banner: must be set"},
    {"time_challenge_of_part_seconds", WithRule("\"timeChallenge\": {\"seconds\": 30.5, \"banner\": \"Now!\"}"),
     "content/scenes/levels/Level14.json: level.timeChallenge.seconds: expected a whole number, got a number"},
    {"attack_buttons_not_a_flag", WithRule("\"attackButtons\": 1"),
     "content/scenes/levels/Level14.json: level.attackButtons: expected true or false, got a whole number"},
    {"misspelt_picture", Replaced(Level14(Record()), "\"picture\": \"level_3\"", "\"picture\": \"levle_3\""),
     "content/scenes/levels/Level14.json: level.picture: no sprite 'levle_3' (nearest: level_3, level_0, level_1)"},
    {"missing_picture", Level14(Record(14, 14, R"("wait")", "picture")),
     "content/scenes/levels/Level14.json: level.picture: must be set"},
    {"watcher_that_cannot_patrol", WithRule("\"watcher\": \"Levels/Level14/Sign\""),
     "content/scenes/levels/Level14.json: level.watcher: object 'Levels/Level14/Sign' has no Patrol"},
};

// GoogleTest finds this by argument type when it prints a case. Without it a failure would show
// the struct as raw bytes, since it has no output operator.
void PrintTo(const BrokenLevel& c, std::ostream* os) { *os << c.name; }

class BrokenLevelFile : public ::testing::TestWithParam<BrokenLevel> {};

// The broken file joins an otherwise working copy of the content. LoadNow returns false and hands
// the reason back in `error`, which lets the test compare the exact text.
TEST_P(BrokenLevelFile, RefusesTheSceneNamingTheFileAndField) {
    const BrokenLevel& c = GetParam();
    ContentCopy content;
    content.Write("scenes/levels/Level14.json", c.file);
    content.IncludeLevel("Level14.json");
    World w(content.path());
    std::string error;
    EXPECT_FALSE(w->LoadNow("MainScene", &error));
    EXPECT_EQ(error, std::string("scene 'MainScene' refused: ") + c.expect);
}

// The last argument names each case after its `name` field instead of its index, so a failure
// points to the table entry and a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Levels, BrokenLevelFile, ::testing::ValuesIn(kBroken), [](const auto& info) { return std::string(info.param.name); });

// The level file here is the same one that plays in the first test; what differs is the scene,
// which holds nothing but the include and so has no component to take the record. The main scene
// is not loaded, so IncludeLevel is not needed.
TEST(LevelFiles, RecordsThatNoComponentTakesAreRefused) {
    ContentCopy content;
    content.Write("scenes/Lone.json", R"({"objects": [{"include": "scenes/levels/Level14.json"}]})");
    content.Write("scenes/levels/Level14.json", Level14(Record()));
    World w(content.path());
    std::string error;
    EXPECT_FALSE(w->LoadNow("Lone", &error));
    EXPECT_EQ(error, "scene 'Lone' refused: content/scenes/levels/Level14.json: level: no component of this scene takes \"level\" records");
}

} // namespace
} // namespace pt::test
