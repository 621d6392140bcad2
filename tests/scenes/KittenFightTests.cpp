// The kitten's fight on the real level scene (level 5's barnyard): the rats' bites show the health
// bar and the hurt flash and bring the kitten down into its dead body and the failure dialog, and
// the pounce swaps its control for the recharge stand-in for 7 s while its bolt hurts a rat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ModelRenderer.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/creatures/HealthBehaviour.hpp"
#include "game/player/PlayerHealthBehaviour.hpp"
#include "tests/scenes/KittenDriver.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt::test {
namespace {

class KittenFight : public MainSceneTest {
protected:
    KittenDriver drive{w};

    // Walks the kitten up to the first rat until it is `near` units away.
    void WalkUpToTheRat(float near) {
        Object* rat = &find("Levels/Level05/Rat1");
        ASSERT_TRUE(drive.Steer(rat->transform.position(), [&] {
            return Distance(rat->transform.position(), drive.kitten()->transform.position()) < near;
        }, 20));
    }
    double FirstPlay(std::string_view sound) { return w->audio().PlaysOf(sound).front().time; }
};

TEST_F(KittenFight, TheRatsBiteTheKittenDownAndTheFailureDialogOpensThreeSecondsAfterTheFailSound) {
    // The body wears the coat, the hat and the socks the kitten wore.
    store().WriteInt("SelectedObject[0]", 3);
    store().WriteInt("SelectedObject[1]", 2);
    store().WriteInt("SelectedObject[2]", 3);
    PlayToControls(5);
    const MaterialRef coat = drive.kitten()->GetInChildren<ModelRenderer>()->coat;
    const std::vector<std::string> worn = LooksShown(*drive.kitten()->Find("Model"));
    EXPECT_EQ(worn, (std::vector<std::string>{"Head/Hats/TopHat", "LegFL/Sock3", "LegFR/Sock3", "LegBL/Sock3",
                                              "LegBR/Sock3"}));
    auto* health = drive.kitten()->Get<PlayerHealthBehaviour>();
    ASSERT_TRUE(health->HealthBar && health->PlayerHealthBack && health->HealthImage && health->GM);
    EXPECT_FALSE(shown(health->PlayerHealthBack)) << "no bar before the first bite";
    WalkUpToTheRat(2.5f);

    // The kitten stands still among the rats.
    ASSERT_TRUE(drive.StepUntil([&] { return Plays("hurt") > 0; }, 10)) << "a rat bites";
    w.Frames(1);
    EXPECT_EQ(health->health, 95);
    EXPECT_TRUE(shown(health->PlayerHealthBack));
    EXPECT_FLOAT_EQ(health->HealthBar->fillAmount, 0.95f);
    EXPECT_TRUE(shown(health->HealthImage)) << "the hurt flash";
    double firstBite = FirstPlay("hurt");
    RunUntil(firstBite + 0.3);
    // The first bite's flash ends a quarter second later whatever bites came meanwhile; only a
    // bite after that shows it again.
    bool biteSince = false;
    for (const PlayRecord& p : w->audio().PlaysOf("hurt")) biteSince = biteSince || p.time > firstBite + 0.25 + 1e-6;
    EXPECT_EQ(shown(health->HealthImage), biteSince);

    Vec3 fell = drive.kitten()->transform.position();
    ASSERT_TRUE(drive.StepUntil([&] { return Plays("fail") > 0; }, 40)) << "the kitten dies";
    double failAt = FirstPlay("fail");
    EXPECT_EQ(Plays("hurt"), 20) << "twenty bites of 5";
    Object* body = w->Find("KittenDeadBody");
    ASSERT_NE(body, nullptr);
    EXPECT_LT(Distance(body->transform.position(), fell), 1.5f) << "where it fell";
    EXPECT_NE(coat.name, "kitten_ginger") << "the chosen coat, not the template's";
    EXPECT_EQ(body->GetInChildren<ModelRenderer>()->coat, coat) << "the kitten that fell";
    EXPECT_EQ(LooksShown(*body->Find("Model")), worn) << "its hat and socks, none of the others";
    EXPECT_FALSE(shown(gm->MainCamera));
    EXPECT_FALSE(health->HealthBar->object().activeSelf()) << "the bar empties and goes";
    // Nothing to steer over the body while the failure dialog is on its way.
    EXPECT_FALSE(shown(gm->Joystick));
    EXPECT_FALSE(shown(gm->ButonsCanvas));
    EXPECT_FALSE(shown(gm->CfppButtons[1])) << "no bite button over the body";
    Click("ControlsCanvas/PauseButton");
    Click("GameCanvas/PauseBox/Resume");
    EXPECT_FALSE(shown(gm->ButonsCanvas)) << "nor after a pause";
    EXPECT_FALSE(shown(gm->Joystick));
    w.Seconds(0.25);
    EXPECT_EQ(w->Find("Kitten"), nullptr) << "the kitten is removed 0.2 s after its death";

    RunUntil(failAt + 2.9);
    EXPECT_FALSE(shown(gm->FailedBox));
    RunUntil(failAt + 3.05);
    EXPECT_TRUE(shown(gm->FailedBox));
    EXPECT_TRUE(shown(gm->BackPoppImage));
    EXPECT_FALSE(shown(gm->Joystick)) << "the controls go with the dialog";
    EXPECT_EQ(Plays("fail"), 1) << "one death, one failure";
    EXPECT_EQ(Plays("chime"), 0);
    EXPECT_EQ(store().ReadInt("Level"), 5) << "nothing recorded";
}

TEST_F(KittenFight, ThePounceSwapsItsControlForSevenSecondsAndItsBoltHurtsTheRat) {
    PlayToControls(5);
    EXPECT_TRUE(shown(gm->CfppButtons[3])) << "a level with rats offers the pounce";
    Object* rat = &find("Levels/Level05/Rat1");
    auto* ratHealth = rat->Get<HealthBehaviour>();
    WalkUpToTheRat(5);
    ASSERT_TRUE(drive.Face(rat->transform.position(), 3));

    w->input().SetButton("Fire2", true);
    w.Frames(1);
    w->input().SetButton("Fire2", false);
    double pressed = now();
    EXPECT_FALSE(shown(gm->CfppButtons[3])) << "the pounce control is swapped out";
    EXPECT_TRUE(shown(gm->CfppButtons[4])) << "for its recharge stand-in";
    EXPECT_EQ(Plays("pop"), 0);

    // The stand-in is the same round button, named the same, filling up from empty over the 7 s.
    Object& wait = *gm->CfppButtons[4];
    Object& special = *gm->CfppButtons[3];
    EXPECT_EQ(wait.Get<Image>()->sprite.name, special.Get<Image>()->sprite.name);
    EXPECT_EQ(wait.Find("Label")->Get<Text>()->text, "Pounce");
    Image& fill = *wait.Find("Fill")->Get<Image>();
    EXPECT_EQ(fill.sprite.name, special.Get<Image>()->sprite.name);
    EXPECT_EQ(fill.fillMethod, FillMethod::Vertical);
    EXPECT_LT(fill.fillAmount, 0.02f);

    RunUntil(pressed + 1.25);
    EXPECT_EQ(Plays("pop"), 1);
    EXPECT_NE(w->Find("Pounce"), nullptr) << "the bolt is out";
    ASSERT_TRUE(drive.StepUntil([&] { return ratHealth->health < 100; }, 1.5)) << "the bolt meets the rat";
    EXPECT_EQ(ratHealth->health, 50);

    RunUntil(pressed + 3.5);
    EXPECT_NEAR(fill.fillAmount, 0.5f, 0.02f) << "half full half way";
    RunUntil(pressed + 6.9);
    EXPECT_GT(fill.fillAmount, 0.97f);
    EXPECT_FALSE(shown(gm->CfppButtons[3]));
    RunUntil(pressed + 7.05);
    EXPECT_TRUE(shown(gm->CfppButtons[3])) << "back 7 s after the press";
    EXPECT_FALSE(shown(gm->CfppButtons[4]));
}

} // namespace
} // namespace pt::test
