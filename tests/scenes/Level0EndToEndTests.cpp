// The whole road of level 0, headless, driven like a player would: press the first level in the
// selector, wait out the loading screen and the opening, close the briefing, steer the kitten
// with the movement axes from checkpoint to checkpoint (pressing the action button where one
// waits), take the success dialog's next button, and find level 1 open in the selector.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/level/GameManager.hpp"
#include "game/objectives/DirectionCheckpoint.hpp"
#include "support/World.hpp"
#include "tests/scenes/KittenDriver.hpp"

namespace pt::test {
namespace {

class Level0Road : public ::testing::Test {
protected:
    World w;

    KittenDriver drive{w};

    bool StepUntil(const std::function<bool()>& done, double limit) { return drive.StepUntil(done, limit); }
    bool Shown(const std::string& path) {
        Object* o = w->Find(path);
        return o && o->activeInHierarchy();
    }
    void TapButton(const std::string& path) { drive.TapButton(path); }

    // Every frame the kitten must stand on the street and move no further than its walk allows.
    bool Steer(Vec3 target, const std::function<bool()>& stop) { return drive.Steer(target, stop); }
};

TEST_F(Level0Road, FromTheSelectorThroughTheRouteToLevelOneOpen) {
    w.Load("LevelSelector");
    w.Frames(2);
    TapButton("Canvas/Levels/Level0");
    ASSERT_TRUE(StepUntil([&] { return w->name() == "Loading"; }, 1)) << "the selector opens the loading screen";
    ASSERT_TRUE(StepUntil([&] { return w->name() == "MainScene"; }, 6)) << "the loading screen opens the level";
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    w.Frames(1);
    EXPECT_EQ(gm->ID, 0);

    // A first play: after the opening scene the tutorial pages, read to the last.
    ASSERT_TRUE(StepUntil([&] { return Shown("TutorialCanvas/Page0"); }, 30)) << "opening, then the tutorial";
    for (const char* page : {"TutorialCanvas/Page0/Next", "TutorialCanvas/Page1/Next", "TutorialCanvas/Page2/Next"}) {
        ASSERT_TRUE(Shown(page)) << page;
        TapButton(page);
    }
    ASSERT_TRUE(StepUntil([&] { return gm->InfoBox->object().activeInHierarchy(); }, 60)) << "pan, briefing";
    EXPECT_EQ(gm->InfoText->text, "Follow the map and reach at checkpoint.");
    TapButton("GameCanvas/InfoBox/OK");
    ASSERT_TRUE(gm->Joystick->activeInHierarchy()) << "the controls are back";

    // The route: from the one checkpoint of level 0 shown at start, along its chain.
    DirectionCheckpoint* cp = nullptr;
    for (auto* c : w->FindAll<DirectionCheckpoint>())
        if (c->object().activeInHierarchy() && c->object().Path().rfind("Levels/Level00/", 0) == 0) cp = c;
    ASSERT_NE(cp, nullptr);
    int stages = 0;
    while (cp) {
        ASSERT_LT(stages, 20) << "the route must end";
        ObjectHandle next = cp->NextParticle;
        std::string name = cp->object().name;
        SCOPED_TRACE(name);
        // Done when the next stage shows, or, at the last one, when the success sequence starts.
        auto acted = [&] { return next ? next->activeInHierarchy() : !w->audio().PlaysOf(gm->SuccessSound.name).empty(); };
        bool hasButton = static_cast<bool>(cp->ActionButton);
        ASSERT_TRUE(Steer(cp->transform().position(), [&] { return hasButton ? cp->armed() : acted(); }))
            << "the kitten reaches " << name;
        if (hasButton) {
            EXPECT_TRUE(gm->ActionButton->object().activeInHierarchy());
            // The bins are where the kitten eats the fish: the button says so, the kitten is seen
            // eating, and the fish is gone.
            EXPECT_EQ(gm->ActionButton->object().GetInChildren<Text>()->text, "Eat");
            EXPECT_TRUE(Shown("Levels/Level00/Route/Fish"));
            TapButton("GameCanvas/ActionButton");
            auto* clips = drive.kitten()->Find("Model")->Get<ClipPlayer>();
            EXPECT_TRUE(clips->IsPlaying("kitten_eat")) << "the kitten is seen eating";
            EXPECT_FALSE(Shown("Levels/Level00/Route/Fish")) << "the eaten fish is gone";
        }
        ASSERT_TRUE(acted()) << name << " did its action";
        ++stages;
        cp = next ? next->Get<DirectionCheckpoint>() : nullptr;
        // The controls come back 2 s after an action; a player waits for them.
        if (cp) {
            ASSERT_TRUE(StepUntil([&] { return gm->Joystick->activeInHierarchy(); }, 5));
        }
    }
    EXPECT_GE(stages, 5);

    EXPECT_EQ(gm->CoinsText->text, "0") << "the balance of the level's start until the award";
    ASSERT_TRUE(StepUntil([&] { return Shown("GameCanvas/SuccessBox"); }, 4)) << "the success dialog";
    ProgressStore store(w->store());
    EXPECT_EQ(store.ReadInt("TotalMoney"), 200);
    EXPECT_EQ(gm->CoinsText->text, "200") << "the counter behind the dialog shows the new balance";
    w.Seconds(1.2);  // LevelComplete comes a second after the dialog
    TapButton("GameCanvas/SuccessBox/Next");
    ASSERT_TRUE(StepUntil([&] { return w->name() == "LevelSelector"; }, 1));
    w.Frames(2);

    EXPECT_EQ(store.ReadInt("Level"), 1);
    EXPECT_EQ(store.ReadInt("SavedLevel"), 1);
    EXPECT_EQ(store.ReadInt("TotalMoney"), 200);
    EXPECT_TRUE(Shown("Canvas/Levels/Level1/Number")) << "level 1's button shows as open";
    EXPECT_FALSE(Shown("Canvas/Levels/Level2/Number")) << "level 2 stays locked";
    for (const LogEntry& e : w.log().Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << "on the log: " << e.text;
}

} // namespace
} // namespace pt::test
