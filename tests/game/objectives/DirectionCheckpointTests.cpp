// Route checkpoints on the real level scene: the three action timelines, removal with and without
// a next stage, the item change lost with the checkpoint outside level 4, the action button armed
// only while the kitten stands in the zone, and the order of a checkpoint that eats and drinks.
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/Audio.hpp"
#include "game/player/PlayerAnimationC.hpp"
#include "tests/game/objectives/ObjectivesFixture.hpp"

namespace pt::test {
namespace {

// Enough food and drinks on the record that no count in these tests completes the level.
void PlentyToDo(QuestID& r) {
    r.Food = ObjectivesTest::Items(5);
    r.Water = ObjectivesTest::Items(5);
}

// The times expected of one kind of checkpoint that has a next stage. A zero itemChange means the
// swap happens within the entry itself, a positive one is checked on both sides of its moment, and
// a negative one must still not have happened at the end.
struct TimelineCase {
    const char* name;
    bool eating;
    bool drinking;
    double controlsBack;  // seconds after the action
    double itemChange;    // seconds after the action; < 0: never (the checkpoint is gone by then)
};

// An eating checkpoint changes its items at 3 s but is removed at 2 s, hence -1. The drinking
// one's 0.6 s falls before the removal, so its change still happens.
const TimelineCase kTimelines[] = {
    {"Eating", true, false, 4, -1},
    {"Drinking", false, true, 2, 0.6},
    {"Plain", false, false, 2, 0},
};

class CheckpointTimeline : public ObjectivesTest, public ::testing::WithParamInterface<TimelineCase> {};

// No action button is given to the checkpoint, so the entry runs the action directly. The test
// then walks forward through the item change, the removal at 2 s and the latest return of the
// controls at 4 s.
TEST_P(CheckpointTimeline, CountsShowsControlsSwapsAndGoesAtTwoSeconds) {
    const TimelineCase& c = GetParam();
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Spot");
    cp->SetKind(c.eating, c.drinking);
    Object* next = MakeStage("Next");
    Object* on = MakeStage("Bowl");
    Object* off = w->CreateObject("Fish");
    cp->NextParticle = next;
    cp->OnObject = off;
    cp->OnItems = {on};
    cp->OffItems = {off};
    // The handle turns false once the object is removed. The raw cp pointer must not be used after
    // that point.
    ObjectHandle spot = cp->object();
    ASSERT_TRUE(shown(gm->Joystick));

    double t0 = now();
    Enter(cp, kitten());
    EXPECT_EQ(quest->foodStillNeeded(), c.eating ? 4 : 5);
    EXPECT_EQ(quest->drinksStillNeeded(), c.drinking ? 4 : 5);
    EXPECT_FALSE(shown(gm->Joystick)) << "controls hidden while the action plays";
    EXPECT_TRUE(shown(next)) << "the next stage shows at once";
    EXPECT_EQ(shown(on), c.itemChange == 0);

    if (c.itemChange > 0) {
        RunUntil(t0 + c.itemChange - 0.05);
        EXPECT_FALSE(shown(on));
        RunUntil(t0 + c.itemChange + 0.05);
        EXPECT_TRUE(shown(on));
        EXPECT_FALSE(off->activeSelf());
    }
    RunUntil(t0 + 2 - 0.05);
    EXPECT_TRUE(spot) << "still there just before 2 s";
    EXPECT_FALSE(shown(gm->Joystick));
    RunUntil(t0 + 2 + 0.05);
    EXPECT_FALSE(spot) << "a checkpoint with a next stage goes at 2 s";
    // Drinking and plain checkpoints give the controls back at 2 s; for eating they must still be
    // hidden here and return at 4 s.
    EXPECT_EQ(shown(gm->Joystick), c.controlsBack == 2);
    RunUntil(t0 + 4 + 0.05);
    EXPECT_TRUE(shown(gm->Joystick)) << "the controller's call runs though the checkpoint is gone";
    // For eating this is 4.05 s, past the 3 s at which its change was due, and the bowl must still
    // be hidden.
    EXPECT_EQ(shown(on), c.itemChange >= 0) << "an item change due after the removal is lost";
    EXPECT_EQ(Successes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckpointTimeline, ::testing::ValuesIn(kTimelines),
                         [](const auto& info) { return std::string(info.param.name); });

// Having no NextParticle is what makes a checkpoint the last one. It completes the level although
// five foods and five drinks are still open, and it goes after 1 s instead of 2.
TEST_F(ObjectivesTest, TheLastCheckpointCompletesTheLevelAndGoesAtOneSecond) {
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Home");
    ObjectHandle home = cp->object();
    double t0 = now();
    Enter(cp, kitten());
    EXPECT_EQ(Successes(), 1);
    RunUntil(t0 + 1 - 0.05);
    EXPECT_TRUE(home);
    RunUntil(t0 + 1 + 0.05);
    EXPECT_FALSE(home);
    RunUntil(t0 + 4 + 0.1);
    EXPECT_EQ(store().ReadInt("Level"), 3) << "the success sequence ran to LevelComplete";
}

TEST_F(ObjectivesTest, APlainCheckpointWithANextStageSoundsTwiceAtOnce) {
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Corner");
    cp->EatSound = "meow";
    cp->NextParticle = MakeStage("Next");
    Object& cat = testKitten();
    // Cleared after the set-up, so the count below holds nothing but what the entry plays.
    w->audio().ClearPlays();
    Enter(cp, cat);
    w.Frames(1);
    auto meows = w->audio().PlaysOf("meow");
    ASSERT_EQ(meows.size(), 2u);
    EXPECT_EQ(meows[0].time, meows[1].time);
    EXPECT_TRUE(meows[0].source == ObjectHandle(cat)) << "played on the kitten's audio source";

    // A different clip name keeps this checkpoint's sound apart from the two meows already
    // recorded.
    DirectionCheckpoint* eat = MakeCheckpoint("Bins");
    eat->SetKind(true, false);
    eat->EatSound = "bite";
    eat->NextParticle = MakeStage("Next2");
    Enter(eat, cat);
    EXPECT_EQ(w->audio().PlaysOf("bite").size(), 1u) << "an eating checkpoint sounds once";
}

TEST_F(ObjectivesTest, WithoutAnActionClipOnlyTheButtonIsHidden) {
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Dud");
    // An empty clip makes the press stop early: the button is hidden, but no food is counted, no
    // stage shown and the joystick stays.
    cp->ActionAnim = ClipRef{};
    cp->SetKind(true, false);
    cp->ActionButton = gm->ActionButton;
    Object* next = MakeStage("Next");
    cp->NextParticle = next;
    Enter(cp, kitten());
    ASSERT_TRUE(shown(gm->ActionButton));
    gm->ActionButton->Click();
    EXPECT_FALSE(shown(gm->ActionButton));
    EXPECT_EQ(quest->foodStillNeeded(), 5);
    EXPECT_FALSE(shown(next));
    EXPECT_TRUE(shown(gm->Joystick));
    ObjectHandle dud = cp->object();
    // Past the 2 s at which a checkpoint that had run its action would have been removed.
    w.Seconds(3);
    EXPECT_TRUE(dud) << "the route does not advance and the checkpoint stays";
}

TEST_F(ObjectivesTest, InLevelFourACheckpointWithANextStageStaysAndRunsAgain) {
    Begin(4, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Biscuit");
    cp->SetKind(true, false);
    Object* next = MakeStage("Next");
    Object* crumbs = MakeStage("Crumbs");
    cp->NextParticle = next;
    cp->OnObject = next;
    cp->OnItems = {crumbs};
    ObjectHandle biscuit = cp->object();
    double t0 = now();
    Enter(cp, kitten());
    // One wait covers both points: past the removal other levels do at 2 s, and past the item
    // change at 3 s.
    RunUntil(t0 + 3 + 0.05);
    EXPECT_TRUE(biscuit) << "level 4 keeps it";
    EXPECT_TRUE(shown(crumbs)) << "so its item change at 3 s happens";
    Exit(cp, kitten());
    Enter(cp, kitten());
    // Two entries take the food from 5 to 4 to 3.
    EXPECT_EQ(quest->foodStillNeeded(), 3) << "entering again eats again";
}

// RunCat starts a chase in two steps, the countdown text by 2 s and the running countdown by 5 s.
// In level 4 the checkpoint outlives its 2 s, so both steps are reached.
TEST_F(ObjectivesTest, AMarkedCheckpointThatStaysKeepsItsChase) {
    Begin(4, PlentyToDo);
    DirectionCheckpoint* stays = MakeCheckpoint("Marked");
    stays->RunCat = true;
    stays->NextParticle = MakeStage("Next");
    double t = now();
    Enter(stays, kitten());
    RunUntil(t + 2 + 0.05);
    EXPECT_TRUE(shown(gm->TimerText)) << "the countdown shows 2 s after the action";
    RunUntil(t + 5 + 0.05);
    EXPECT_TRUE(gm->TimeBool);
}

// The last checkpoint completes even level 4, and goes, with the chase it started: and the level
// being won, no chase started later is announced either, so no countdown runs behind the success
// dialog.
TEST_F(ObjectivesTest, TheLastCheckpointInLevelFourWinsItAndNoChaseFollows) {
    Begin(4, PlentyToDo);
    DirectionCheckpoint* stays = MakeCheckpoint("Marked");
    stays->RunCat = true;
    stays->NextParticle = MakeStage("Next");
    DirectionCheckpoint* last = MakeCheckpoint("Last");
    last->RunCat = true;

    double t0 = now();
    Enter(last, kitten());
    EXPECT_TRUE(w.log().Has("fwe"));
    EXPECT_EQ(Successes(), 1) << "the last checkpoint completes even level 4";
    // The last checkpoint is gone at 1 s, before its countdown text would be due at 2 s.
    RunUntil(t0 + 2.5);
    EXPECT_FALSE(shown(gm->TimerText));

    double t1 = now();
    // This checkpoint has a next stage and would run its chase in an unfinished level 4, as the
    // test above shows. Here the level is already won, so after 5 s neither the text nor the
    // countdown may be on.
    Enter(stays, kitten());
    RunUntil(t1 + 5 + 0.05);
    EXPECT_FALSE(shown(gm->TimerText));
    EXPECT_FALSE(gm->TimeBool);
}

// The sequence matters: a stranger enters, the kitten enters, the stranger leaves, the kitten
// leaves and a press does nothing, then the kitten returns and a press works. A checkpoint that
// remembered a wrong body or an old entry would fail at one of these steps.
TEST_F(ObjectivesTest, TheActionButtonIsArmedOnlyWhileTheKittenStandsInTheZone) {
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Bins");
    cp->SetKind(true, false);
    cp->ActionButton = gm->ActionButton;
    cp->NextParticle = MakeStage("Next");
    Button& button = *gm->ActionButton;
    ObjectHandle bins = cp->object();

    Object* rat = w->CreateObject("Rat");
    rat->tag = "Enemy";
    Enter(cp, *rat);
    EXPECT_FALSE(shown(gm->ActionButton)) << "only the kitten arms a checkpoint";
    EXPECT_FALSE(cp->armed());

    Enter(cp, kitten());
    EXPECT_TRUE(shown(gm->ActionButton));
    EXPECT_TRUE(cp->armed());
    EXPECT_EQ(quest->foodStillNeeded(), 5) << "with a button nothing runs on entry";
    Exit(cp, *rat);
    EXPECT_TRUE(cp->armed()) << "another body leaving changes nothing";
    Exit(cp, kitten());
    EXPECT_FALSE(shown(gm->ActionButton));
    EXPECT_FALSE(cp->armed());
    button.Click();
    EXPECT_EQ(quest->foodStillNeeded(), 5) << "a disarmed checkpoint does not answer";

    Enter(cp, kitten());
    EXPECT_TRUE(cp->armed());
    button.Click();
    // Down by one from 5 although the kitten has entered twice: one press eats once.
    EXPECT_EQ(quest->foodStillNeeded(), 4);
    EXPECT_FALSE(shown(gm->ActionButton)) << "the action hides the button";

    w.Seconds(2.1);
    EXPECT_FALSE(bins) << "gone at 2 s";
}

TEST_F(ObjectivesTest, ARemovedCheckpointNeverAnswersALaterPress) {
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Bins");
    cp->SetKind(true, false);
    cp->ActionButton = gm->ActionButton;
    cp->NextParticle = MakeStage("Next");
    Button& button = *gm->ActionButton;
    // Taken before the kitten enters. The button belongs to the controller, so the count after
    // removal is compared with this one rather than with zero.
    size_t handlersBefore = button.clickHandlerCount();
    Enter(cp, kitten());
    ASSERT_TRUE(cp->armed());

    // cp is invalid once its object is removed; everything checked below goes through the button
    // and the record.
    w->Remove(&cp->object());
    w.Frames(1);
    EXPECT_EQ(button.clickHandlerCount(), handlersBefore) << "removal takes the registration away";
    button.Click();
    EXPECT_EQ(quest->foodStillNeeded(), 5);
    EXPECT_EQ(Successes(), 0);
}

TEST_F(ObjectivesTest, ACheckpointThatEatsAndDrinksCountsTheFoodFirst) {
    // No food on the record and one drink: eating first leaves the drink open ("Task Remanings"),
    // then the drink completes. Drinking first would complete at once and then again.
    Begin(2, [](QuestID& r) { r.Water = Items(1); });
    DirectionCheckpoint* cp = MakeCheckpoint("Picnic");
    cp->SetKind(true, true);
    // Relies on the test kitten's second child carrying the Canvas, with an Image on the first
    // child of the canvas's first child.
    cp->PlayerCanvas = kitten().child(1)->Get<Canvas>();
    cp->NextParticle = MakeStage("Next");
    // Verdicts are read from the log, so it is emptied to leave only those of this entry.
    w.log().Clear();
    double t0 = now();
    Enter(cp, kitten());
    EXPECT_EQ(Verdicts(), (std::vector<std::string>{"Task Remanings", "Task Completed"}));
    EXPECT_EQ(Successes(), 1);

    // Taken as a reference now because the checkpoint goes at 2 s while the canvas, part of the
    // kitten, is still checked at 3 s.
    Object& canvas = cp->PlayerCanvas->object();
    EXPECT_TRUE(canvas.activeSelf()) << "a drinking checkpoint shows the overhead canvas";
    EXPECT_EQ(canvas.child(0)->child(0)->Get<Image>()->color, Color::Blue());
    RunUntil(t0 + 2 - 0.05);
    EXPECT_FALSE(gm->Joystick->activeSelf());
    // Eating alone would keep the joystick hidden until 4 s; when both run, the earlier call from
    // drinking decides.
    RunUntil(t0 + 2 + 0.05);
    EXPECT_TRUE(gm->Joystick->activeSelf()) << "the drinking half gives the joystick back at 2 s";
    RunUntil(t0 + 3 + 0.05);
    EXPECT_FALSE(canvas.activeSelf()) << "the controller puts the canvas away at 3 s";
}

// Without an animation component on the kitten, the checkpoint's own mode chooses the player: the
// clip player by default, the animator after SetAnimatorMode(true).
TEST_F(ObjectivesTest, TheActionClipPlaysOnTheKittensModelInEitherMode) {
    Begin(2, PlentyToDo);
    Object* model = w->CreateObject("Model");
    auto* clips = model->Add<ClipPlayer>();
    auto* animator = model->Add<Animator>();
    Object& cat = testKitten(model);

    DirectionCheckpoint* legacy = MakeCheckpoint("Legacy");
    legacy->NextParticle = MakeStage("Next");
    Enter(legacy, cat);
    EXPECT_TRUE(legacy->mainModel == ObjectHandle(model)) << "the model is taken from the kitten on entry";
    EXPECT_TRUE(clips->IsPlaying("eat"));
    EXPECT_EQ(clips->layer("eat"), 2);
    EXPECT_NE(animator->currentState(), "eat");

    // The first checkpoint's clip has to be stopped, or the last check would see it still playing
    // and fail.
    clips->Stop();
    DirectionCheckpoint* driven = MakeCheckpoint("Driven");
    driven->SetAnimatorMode(true);
    driven->NextParticle = MakeStage("Next2");
    Enter(driven, cat);
    EXPECT_EQ(animator->currentState(), "eat");
    EXPECT_FALSE(clips->IsPlaying("eat"));
}

// A kitten with its animation component plays the action in its own mode, whatever the
// checkpoint's own switch says: the level kitten runs its clip player with its animator off.
class CheckpointGesture : public ObjectivesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CheckpointGesture, ShowsInTheKittensOwnMode) {
    const bool animatorMode = GetParam();
    Begin(2, PlentyToDo);
    Object* model = w->CreateObject("Model");
    auto* clips = model->Add<ClipPlayer>();
    auto* animator = model->Add<Animator>();
    Object& cat = testKitten(model);
    auto* anim = cat.Add<PlayerAnimationC>();
    anim->b_Animator = animatorMode;
    anim->mainModel = model;
    anim->SetEnabled(false);  // its locomotion is not under test

    DirectionCheckpoint* cp = MakeCheckpoint("Bowl");
    // Set to the opposite of the kitten's mode, so a checkpoint that followed its own switch would
    // fail in both cases.
    cp->SetAnimatorMode(!animatorMode);
    cp->SetKind(false, true);
    cp->NextParticle = MakeStage("Next");
    Enter(cp, cat);
    // Comparing with the flag checks both directions: the chosen player shows the clip and the
    // other does not.
    EXPECT_EQ(animator->currentState() == "eat", animatorMode);
    EXPECT_EQ(clips->IsPlaying("eat"), !animatorMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckpointGesture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Animator" : "ClipPlayer"; });

TEST_F(ObjectivesTest, TheDelayedFinaleHidesTheImageCompletesAndStopsTheSparks) {
    Begin(2, PlentyToDo);
    DirectionCheckpoint* cp = MakeCheckpoint("Nest");
    Object* ring = w->CreateObject("Ring", &cp->object());
    auto* ringSparks = ring->Add<ParticleEffect>();
    auto* sparks = cp->object().Get<ParticleEffect>();
    gm->KidsBornImage->object().Show();
    w.Frames(1);
    // Both effects must be running beforehand, or finding them stopped later would prove nothing.
    ASSERT_TRUE(sparks->isEmitting() && ringSparks->isEmitting());
    ObjectHandle nest = cp->object();

    double t0 = now();
    // Starts the finale by its method name, with no kitten entering. The call must be accepted,
    // since the timings below count from it.
    ASSERT_TRUE(cp->Call("WaitForSuccess"));
    RunUntil(t0 + 2 - 0.05);
    EXPECT_TRUE(shown(gm->KidsBornImage));
    EXPECT_EQ(Successes(), 0);
    RunUntil(t0 + 2 + 0.05);
    EXPECT_FALSE(shown(gm->KidsBornImage));
    EXPECT_EQ(Successes(), 1);
    // The effects are read before the removal at 3 s; these raw pointers may not be used after it.
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_FALSE(ringSparks->isEmitting()) << "the children's sparks stop too";
    // The checkpoint goes one second after completing, the same delay as a last checkpoint that is
    // entered.
    RunUntil(t0 + 3 - 0.05);
    EXPECT_TRUE(nest);
    RunUntil(t0 + 3 + 0.05);
    EXPECT_FALSE(nest);
}

} // namespace
} // namespace pt::test
