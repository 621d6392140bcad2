// The real "MainMenu" scene played headless: its loading overlay (at the game's start only), the exit dialog through the back
// key and the buttons, the way into the shop, the music switch (in the settings panel), the
// surviving music,
// the slide-in and the promotion strip. Buttons are pressed where they are on screen, through the
// UI's hit-testing, so content and code are checked together.
#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/MenuManager.hpp"
#include "game/menus/MusicOn.hpp"
#include "game/menus/UIAnim.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Drives the real menu scene in a headless world and judges it by what a player meets: objects on
// screen, sounds played, values stored, scenes and links opened. The fixture loads the scene and
// runs one frame, so a test begins with the overlay still up and calls WaitForTheMenu when it
// needs the buttons in place. Helpers turn an object's path into the centre of its screen
// rectangle and send that point through the UI's hit-testing, so a covered or blocked button fails
// the test. Tests that must set up state before the menu loads build their own world instead of
// using the fixture.
class MainMenuPlay : public ::testing::Test {
protected:
    // The frame run here already counts towards the overlay's wait, which is why the timing tests
    // leave a margin of 0.1 s around it.
    void SetUp() override {
        w.Load("MainMenu");
        w.Frames(1);
    }
    // Past the overlay and the slide-in: every button of the menu is at home.
    void WaitForTheMenu() { w.Seconds(MenuManager::kWaitSeconds + 3.5); }

    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. A wrong path
    // is reported by name and the null still goes back to the caller.
    Object* At(const std::string& path) {
        Object* o = w->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Worked out afresh at each call, so the point follows a button that has moved since the last
    // press.
    Vec2 CentreOf(const std::string& path) { return At(path)->Get<RectTransform>()->screenRect().center(); }
    // What a press in the middle of that object would reach.
    PointerTarget* HitAt(const std::string& path) { return w->ui().HitTest(CentreOf(path)); }
    // Returned as the base pointer so that it compares directly with what HitTest and Tap give
    // back.
    PointerTarget* ButtonOf(const std::string& path) { return At(path)->Get<Button>(); }
    // The ASSERT ends only this helper, not the calling test. It catches a press taken by
    // something lying over the button.
    void Tap(const std::string& path) {
        PointerTarget* took = w->ui().Tap(CentreOf(path));
        ASSERT_EQ(took, ButtonOf(path)) << "the press on " << path << " went elsewhere";
    }
    // Counts from the last ClearPlays, so tests clear the record just before the press they
    // measure.
    size_t Clicks() { return w->audio().PlaysOf("click").size(); }
    bool ExitDialogShown() { return At("DialogCanvas/ExitCanvas")->activeInHierarchy(); }
    CanvasGroup& MenuGroup() { return *At("MainCanvas")->Get<CanvasGroup>(); }
    // Looked up through the static instance at each call, so it still finds the music after a
    // scene load, whichever object holds it by then.
    AudioSource& Music() { return *MusicOn::instance->object().Get<AudioSource>(); }

    // gtest builds a new fixture for each test, so no test sees the store, sounds or log of
    // another one's world.
    test::World w;
};

TEST_F(MainMenuPlay, TheRealSceneReadsWithoutALogLine) {
    WaitForTheMenu();
    // The message is evaluated only when the expectation fails, so entry 0 is never read from an
    // empty log.
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
    EXPECT_TRUE(At("BackCamera")->activeInHierarchy()) << "the menu shows its background camera";
}

TEST_F(MainMenuPlay, TheOverlayCoversTheMenuFor12SecondsThenRecordsThatItFinished) {
    // The checks bracket the end of the wait: 0.1 s before it the overlay must still be up, and
    // 0.2 s later it must be gone.
    w.Seconds(MenuManager::kWaitSeconds - 0.1);
    EXPECT_TRUE(At("LoadingCanvas")->activeInHierarchy());
    EXPECT_FALSE(At("MainCanvas")->activeInHierarchy());
    // Still 0 while the overlay is up, so a flag written at the start of the wait instead of its
    // end would fail here.
    EXPECT_EQ(ProgressStore(w->store()).ReadInt(StoreKeys::Loading), 0);
    w.Seconds(0.2);
    EXPECT_FALSE(At("LoadingCanvas")->activeInHierarchy());
    EXPECT_TRUE(At("MainCanvas")->activeInHierarchy());
    EXPECT_EQ(ProgressStore(w->store()).ReadInt(StoreKeys::Loading), 1);
}

TEST(MainMenuPlayArrival, AfterAPausedLevelTheMenuAndItsOverlayRunAtNormalSpeed) {
    test::World w;
    // Zeroed before the load, which the fixture would not allow since its SetUp loads the scene
    // first. Nothing in the test sets it back; the menu has to.
    w->SetTimeScale(0);
    w.Load("MainMenu");
    w.Frames(1);
    EXPECT_EQ(w->timeScale(), 1.0f) << "from the menu's first frame";
    w.Seconds(MenuManager::kWaitSeconds - 0.1);
    EXPECT_TRUE(w->Find("LoadingCanvas")->activeInHierarchy());
    w.Seconds(0.2);
    EXPECT_FALSE(w->Find("LoadingCanvas")->activeInHierarchy());
    EXPECT_TRUE(w->Find("MainCanvas")->activeInHierarchy());
}

// Back from another scene (the shop here; a paused level's Home leaves the time scale at 0 as
// well): no overlay to sit out, the menu slides in at once and its Play button takes a press as
// soon as it is home.
TEST(MainMenuPlayArrival, ComingBackFromAnotherSceneTheMenuShowsAtItsFirstFrame) {
    test::World w;
    w.Load("MainMenu");
    // The first visit is played through, overlay and slide-in included, so that the second load is
    // a true return.
    w.Seconds(MenuManager::kWaitSeconds + 3.5);
    w.Load("Inapp");
    w.Frames(3);
    w->SetTimeScale(0);
    w.Load("MainMenu");
    w.Frames(1);
    EXPECT_FALSE(w->Find("LoadingCanvas")->activeInHierarchy());
    EXPECT_TRUE(w->Find("MainCanvas")->activeInHierarchy());
    EXPECT_EQ(w->timeScale(), 1.0f);
    w.Seconds(3.5);  // the slide-in
    Object* play = w->Find("MainCanvas/Panel/Play");
    ASSERT_EQ(w->ui().Tap(play->Get<RectTransform>()->screenRect().center()), play->Get<Button>());
    // The press only requests the load; the scene's name changes once a frame has run.
    w.Frames(1);
    EXPECT_EQ(w->name(), "Inapp");
    w.ExpectNoErrors();
}

TEST_F(MainMenuPlay, HoldingTheBackKeyOpensTheExitDialogOnceWithOneClick) {
    // The menu is not waited for: the back key has to work while the overlay still covers it.
    w->audio().ClearPlays();
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_TRUE(ExitDialogShown());
    EXPECT_FALSE(MenuGroup().interactable);
    // The key is never released, so these 90 frames are one long press, and a check for "is down"
    // instead of "went down" would click again.
    w.Frames(90);
    EXPECT_EQ(Clicks(), 1u) << "holding the key longer does nothing more";
    EXPECT_TRUE(ExitDialogShown());
}

TEST_F(MainMenuPlay, CancellingTheExitDialogMakesTheMenuButtonsRespondAgain) {
    WaitForTheMenu();
    ASSERT_EQ(HitAt("MainCanvas/Panel/Play"), ButtonOf("MainCanvas/Panel/Play"));
    Tap("MainCanvas/Exit");
    ASSERT_TRUE(ExitDialogShown());
    // This alone proves little, since the dialog's own backdrop would take the press. The dialog
    // is therefore hidden for the next check.
    EXPECT_NE(HitAt("MainCanvas/Panel/Play"), ButtonOf("MainCanvas/Panel/Play"));
    // The dialog's backdrop aside, the menu's own group blocks its buttons.
    At("DialogCanvas/ExitCanvas")->Hide();
    // Hiding the dialog object directly does not give the menu back; that happens through the No
    // button below.
    EXPECT_EQ(HitAt("MainCanvas/Panel/Play"), nullptr);
    At("DialogCanvas/ExitCanvas")->Show();

    // Drops the click of the Exit button, so the one counted below belongs to No.
    w->audio().ClearPlays();
    Tap("DialogCanvas/ExitCanvas/Box/No");
    EXPECT_FALSE(ExitDialogShown());
    EXPECT_TRUE(MenuGroup().interactable);
    EXPECT_EQ(HitAt("MainCanvas/Panel/Play"), ButtonOf("MainCanvas/Panel/Play"));
    EXPECT_EQ(Clicks(), 1u);
    // And the back key opens the dialog again once it was closed.
    w->input().SetKey(Key::Back, true);
    w.Frames(1);
    EXPECT_TRUE(ExitDialogShown());
}

TEST_F(MainMenuPlay, ConfirmingTheExitDialogQuitsWithAClick) {
    WaitForTheMenu();
    Tap("MainCanvas/Exit");
    w->audio().ClearPlays();
    // Opening the dialog must not quit by itself; only the Yes below may.
    EXPECT_FALSE(w->quitRequested());
    Tap("DialogCanvas/ExitCanvas/Box/Yes");
    EXPECT_TRUE(w->quitRequested());
    EXPECT_EQ(Clicks(), 1u);
}

// Play always goes by way of the shop, whatever the store says; so does the skin button, silently.
struct ShopCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    const char* button;
    // Keys and values written before the press; an empty list leaves the store as the scene's
    // start left it.
    std::vector<std::pair<std::string_view, int>> stored;
    size_t clicks;
};

class MainMenuToTheShop : public MainMenuPlay, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(MainMenuToTheShop, LoadsInapp) {
    const ShopCase& c = GetParam();
    // Written after SetUp has loaded the scene, so the press has to cope with values that changed
    // under a running menu.
    for (auto [key, value] : c.stored) ProgressStore(w->store()).WriteInt(key, value);
    WaitForTheMenu();
    w->audio().ClearPlays();
    Tap(c.button);
    // Read before another frame runs, while the load is still only requested.
    EXPECT_EQ(w->pendingLoad(), "Inapp");
    EXPECT_EQ(Clicks(), c.clicks);
}

// The last argument names each case by its label, as in
// MainMenuButtons/MainMenuToTheShop.LoadsInapp/PlayFresh.
INSTANTIATE_TEST_SUITE_P(
    MainMenuButtons, MainMenuToTheShop,
    ::testing::Values(ShopCase{"PlayFresh", "MainCanvas/Panel/Play", {}, 1},
                      ShopCase{"PlayWithLevelsOpen", "MainCanvas/Panel/Play", {{StoreKeys::SavedLevel, 6}, {StoreKeys::Level, 6}}, 1},
                      ShopCase{"PlayInFreeMode", "MainCanvas/Panel/Play", {{StoreKeys::FreeMode, 1}}, 1},
                      ShopCase{"Skin", "MainCanvas/Panel/Skin", {}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainMenuPlay, MusicOffIsSilentAndMusicOnClicksAndStartsTheMusicAgain) {
    WaitForTheMenu();
    ASSERT_TRUE(Music().isPlaying());
    Tap("MainCanvas/Settings");
    // Label and icon are held by reference, so the checks after each press read their current
    // state.
    Text& label = *At("SettingsCanvas/Panel/Box/Music/Label")->Get<Text>();
    Image& icon = *At("SettingsCanvas/Panel/Box/Music/Icon")->Get<Image>();
    EXPECT_EQ(label.text, "Music: on");
    EXPECT_EQ(icon.sprite.name, "icon-music");
    w->audio().ClearPlays();
    Tap("SettingsCanvas/Panel/Box/Music");
    EXPECT_EQ(Clicks(), 0u);
    EXPECT_FALSE(Music().enabled());
    EXPECT_FALSE(Music().isPlaying());
    EXPECT_EQ(label.text, "Music: off");
    EXPECT_EQ(icon.sprite.name, "icon-music-off") << "the one switch shows its state";
    Tap("SettingsCanvas/Panel/Box/Music");
    // Counted over both presses since the clear: none for switching off, one for switching on.
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(label.text, "Music: on");
    EXPECT_EQ(icon.sprite.name, "icon-music");
    // The first start of the music was wiped by ClearPlays, so this one play is the restart.
    EXPECT_EQ(w->audio().PlaysOf("music").size(), 1u);
}

TEST_F(MainMenuPlay, TheMenuHasNoOneTapResetAndNoLooseMusicButtons) {
    WaitForTheMenu();
    // Asks the world directly, because At would report a missing object as a failure.
    for (const char* gone : {"MainCanvas/Reset", "MainCanvas/MusicOn", "MainCanvas/MusicOff"})
        EXPECT_EQ(w->Find(gone), nullptr) << gone << ": these live in the settings panel now";
    EXPECT_EQ(HitAt("MainCanvas/Settings"), ButtonOf("MainCanvas/Settings"));
}

TEST_F(MainMenuPlay, TheMusicSurvivesEveryLoadStaysSingleAndDoesNotRestart) {
    // Kept from before the loads, so the loop can tell the same object from an equal copy.
    MusicOn* music = MusicOn::instance;
    ASSERT_NE(music, nullptr);
    Object* object = &music->object();
    // MainMenu comes up three times, the last time straight after itself, since a revisited menu
    // brings a music object of its own.
    for (const char* next : {"LevelSelector", "MainMenu", "Loading", "MainMenu", "MainMenu"}) {
        w.Load(next);
        w.Frames(2);
        EXPECT_EQ(w->FindAll<MusicOn>().size(), 1u) << "in " << next;
        EXPECT_EQ(MusicOn::instance, music) << "in " << next;
        EXPECT_EQ(w->Find("Music"), object) << "in " << next;
        EXPECT_TRUE(Music().isPlaying()) << "in " << next;
    }
    EXPECT_EQ(w->audio().PlaysOf("music").size(), 1u) << "the music started once, with the first scene";
}

TEST_F(MainMenuPlay, OnAVisitBackTheMusicButtonsSwitchTheSurvivingMusic) {
    // The copy the revisited scene brings is gone, so the menu switches the one that survived.
    w.Load("LevelSelector");
    w.Load("MainMenu");
    WaitForTheMenu();
    Tap("MainCanvas/Settings");
    Tap("SettingsCanvas/Panel/Box/Music");
    EXPECT_FALSE(Music().isPlaying());
    Tap("SettingsCanvas/Panel/Box/Music");
    EXPECT_TRUE(Music().isPlaying());
}

TEST_F(MainMenuPlay, ThePanelAndItsButtonsSlideInOneAfterAnother) {
    w.Seconds(MenuManager::kWaitSeconds);  // the menu shows, its slide-in starts
    w.Frames(1);
    // Compared exactly: a slide has to end on its home position, not merely near it.
    auto home = [&](const std::string& path) { return At(path)->Get<RectTransform>()->anchoredPosition == Vec2{0, 0}; };
    // One step takes about a second: Panel and Play are home by 1.05 s, Skin by 2.05 s and Links
    // by 3.05 s, which the 3.5 s in WaitForTheMenu covers.
    w.Seconds(1.05);
    EXPECT_TRUE(home("MainCanvas/Panel"));
    EXPECT_TRUE(home("MainCanvas/Panel/Play"));
    EXPECT_FALSE(home("MainCanvas/Panel/Skin"));
    w.Seconds(1);
    EXPECT_TRUE(home("MainCanvas/Panel/Skin"));
    EXPECT_FALSE(home("MainCanvas/Panel/Links"));
    w.Seconds(1);
    EXPECT_TRUE(home("MainCanvas/Panel/Links"));
    EXPECT_EQ(At("MainCanvas")->Get<UIAnim>()->ButtonTime, 4);
}

TEST_F(MainMenuPlay, TheStoreLinkButtonsClickAndOpenTheAdManagersLinks) {
    WaitForTheMenu();
    w->audio().ClearPlays();
    Tap("MainCanvas/Panel/Links/Rate");
    Tap("MainCanvas/Panel/Links/MoreGames");
    EXPECT_EQ(Clicks(), 2u);
    // Comparing the whole list checks the order too, and that each press opened one link. The
    // expected links come from AdManager, so this tests the wiring, not their text.
    EXPECT_EQ(w->device().openedAddresses(), (std::vector<std::string>{AdManager::RateLink(), AdManager::MoreGamesLink()}));
}

TEST_F(MainMenuPlay, TheFivePromotionButtonsOpenTheirGamesPagesSilently) {
    WaitForTheMenu();
    w->audio().ClearPlays();
    // Pressed in the order of the list below.
    for (const char* game : {"Alder", "Dogwood", "Cedar", "Birch", "Elm"}) Tap(std::string("MainCanvas/Promos/") + game);
    EXPECT_EQ(w->device().openedAddresses(), (std::vector<std::string>{
                                                 "market://details?id=com.pawtrail.alder",
                                                 "market://details?id=com.pawtrail.dogwood",
                                                 "market://details?id=com.pawtrail.cedar",
                                                 "market://details?id=com.pawtrail.birch",
                                                 "market://details?id=com.pawtrail.elm",
                                             }));
    EXPECT_EQ(Clicks(), 0u);
    EXPECT_TRUE(w.log().Entries().empty()) << w.log().Entries()[0].text;
}

TEST_F(MainMenuPlay, TheNotAvailablePopupClosesWithItsButton) {
    WaitForTheMenu();
    // Shown by hand, as only its closing is tested here.
    At("DialogCanvas/NotAvailablePopup")->Show();
    EXPECT_NE(HitAt("MainCanvas/Panel/Play"), ButtonOf("MainCanvas/Panel/Play")) << "the popup keeps presses from the menu";
    Tap("DialogCanvas/NotAvailablePopup/Box/Close");
    EXPECT_FALSE(At("DialogCanvas/NotAvailablePopup")->activeInHierarchy());
    EXPECT_EQ(HitAt("MainCanvas/Panel/Play"), ButtonOf("MainCanvas/Panel/Play"));
}

} // namespace
} // namespace pt
