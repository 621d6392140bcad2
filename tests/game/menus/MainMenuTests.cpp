// The main menu's handlers on a small menu of their own: which ones click (through the menu's own
// audio source, at half volume) and which stay silent, what the menu does when it starts, and a
// broken menu named when it is made.
#include <gtest/gtest.h>


#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/MainMenu.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// The starting states matter to the tests: the camera, both dialogs and Target are inactive, and
// the coin text is a dash, so a later change can only come from the menu. The menu's own
// AudioSource does not play on awake and sits on the same object as MainMenu, while the music has
// a separate source.
constexpr const char* kMenu = R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "music", "loop": true}]},
    {"name": "Camera", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Menu", "components": [
        {"type": "MainMenu", "MainCanvas": "Canvas", "ExitCanvas": "Dialogs/Exit", "ButonClick": "click",
         "NotAvailablePopup": "Dialogs/NotAvailable", "TotalCoinsText": "Canvas/Coins", "BackgroundMusic": "Music",
         "BackCamera": "Camera"},
        {"type": "AudioSource", "playOnAwake": false}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}], "children": [
        {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "-"}]}]},
    {"name": "Dialogs", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
        {"name": "Exit", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "NotAvailable", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Target", "active": false}]})";

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        content_.Write("scenes/Menu.json", kMenu);
        content_.Write("scenes/Inapp.json", R"({"objects": []})");
        content_.CopyFromGame("sounds/click.json");
        content_.CopyFromGame("sounds/music.json");
        world_ = std::make_unique<test::World>(content_.path());
    }
    test::World& w() { return *world_; }
    // Looks the menu up again on every call, so it may be used only while the Menu scene is
    // loaded, and a reference kept from it does not outlast that scene.
    MainMenu& Menu() { return *w()->Find("Menu")->Get<MainMenu>(); }

    test::ContentFolder content_;
    std::unique_ptr<test::World> world_;
};

// The balance is stored and the clock stopped before the load, so that the menu's start has
// something to read and something to undo: the dash becomes "1450" and the time scale goes from 0
// back to 1.
TEST_F(MainMenuTest, AtStartItShowsTheBalanceRunsTheClockAndShowsItsCamera) {
    ProgressStore(w()->store()).WriteInt(StoreKeys::TotalMoney, 1450);
    w()->SetTimeScale(0);
    w().Load("Menu");
    w().Frames(1);
    EXPECT_EQ(MainMenu::instance, &Menu());
    EXPECT_EQ(Menu().TotalCoins, 1450);
    EXPECT_EQ(w()->Find("Canvas/Coins")->Get<Text>()->text, "1450");
    EXPECT_EQ(w()->timeScale(), 1.0f);
    EXPECT_TRUE(w()->Find("Camera")->activeInHierarchy());
}

// Every handler by name: whether it clicks, and the one state it is for.
struct HandlerCase {
    // The handler's name as passed to Call, which finds the method by this string. It also becomes
    // part of the test's name.
    const char* op;
    bool clicks;
};

// Joins the menu fixture with a parameter, so each handler runs as a separate test on a freshly
// loaded menu and cannot disturb the next one.
class MainMenuHandlers : public MainMenuTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(MainMenuHandlers, ClickOrStaySilent) {
    w().Load("Menu");
    w().Frames(1);
    // Forgets what was played while the menu loaded and started, so the count below belongs to the
    // handler alone.
    w()->audio().ClearPlays();
    std::vector<OpArg> args;
    std::string op = GetParam().op;
    // These two handlers take the object they act on as an argument; the others in the list are
    // called with none.
    if (op == "ShowTarget" || op == "HideTarget") args.push_back(ObjectHandle(w()->Find("Target")));
    ASSERT_TRUE(Menu().Call(op, args));
    auto clicks = w()->audio().PlaysOf("click");
    // Stops the test on a wrong count, which also keeps the reads of clicks[0] below from going
    // past the end of an empty list.
    ASSERT_EQ(clicks.size(), GetParam().clicks ? 1u : 0u);
    if (GetParam().clicks) {
        EXPECT_FLOAT_EQ(clicks[0].volume, 0.5f);
        EXPECT_EQ(clicks[0].sourcePath, "Menu") << "through the menu's own audio source";
    }
}

// The last argument turns each handler's name into its test name. GoogleTest needs these to be
// unique and made of letters, digits and underscores, so a handler can be listed only once.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, MainMenuHandlers,
    ::testing::Values(HandlerCase{"PlayLevel", true}, HandlerCase{"f_SkinPanel", false}, HandlerCase{"ShowExitCanvas", true},
                      HandlerCase{"NOExit", true}, HandlerCase{"YesExit", true}, HandlerCase{"RateUS", true},
                      HandlerCase{"MoreGames", true}, HandlerCase{"Notavailablepopup", false},
                      HandlerCase{"ShowTarget", true}, HandlerCase{"HideTarget", true}, HandlerCase{"OnMusic", true},
                      HandlerCase{"OffMusic", false}, HandlerCase{"CanvasIntrectableON", false},
                      HandlerCase{"CanvasIntrectableOF", false}, HandlerCase{"ButtonClickSound", true}),
    [](const auto& info) { return std::string(info.param.op); });

TEST_F(MainMenuTest, TheSmallHandlersDoWhatTheySay) {
    w().Load("Menu");
    w().Frames(1);
    Object& target = *w()->Find("Target");
    // Target starts inactive, so showing it first and hiding it afterwards makes each call change
    // something.
    Menu().ShowTarget(target);
    EXPECT_TRUE(target.activeSelf());
    Menu().HideTarget(target);
    EXPECT_FALSE(target.activeSelf());
    Menu().ShowTarget(ObjectHandle{});  // a removed target is no fault

    Object& popup = *w()->Find("Dialogs/NotAvailable");
    // The popup is inactive in the scene and has to be shown by hand first; otherwise the check
    // would pass even if the handler did nothing.
    popup.Show();
    Menu().Notavailablepopup();
    EXPECT_FALSE(popup.activeSelf());

    CanvasGroup& group = *w()->Find("Canvas")->Get<CanvasGroup>();
    // Switched off before on, so that the second check sees a value the handler had to restore.
    Menu().CanvasIntrectableOF();
    EXPECT_FALSE(group.interactable);
    Menu().CanvasIntrectableON();
    EXPECT_TRUE(group.interactable);

    AudioSource& music = *w()->Find("Music")->Get<AudioSource>();
    // Stopping the music first means that OnMusic must really start it again.
    Menu().OffMusic();
    EXPECT_FALSE(music.isPlaying());
    Menu().OnMusic();
    EXPECT_TRUE(music.isPlaying());
}

// The menu has no fields set and no AudioSource beside it. Each missing part must be named
// separately, and the log is read before the first frame, so the messages have to come from the
// load.
TEST(MainMenuLayout, MissingReferencesAreNamedWhenTheMenuIsMade) {
    test::ContentFolder content;
    content.Write("scenes/Menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenu"}]}]})");
    test::World w(content.path());
    w.Load("Menu");
    for (const char* missing : {"MainCanvas is not set", "ExitCanvas is not set", "TotalCoinsText is not set",
                                "BackCamera is not set", "no AudioSource on the menu's object"})
        EXPECT_TRUE(w.log().HasFragment(std::string("MainMenu on 'Menu': ") + missing)) << missing;
    // What is there still works: the back key and the handlers do not fault without their parts.
    w.Frames(1);
    Object& menu = *w->Find("Menu");
    // Call must return true for each name, so a handler whose canvas, popup or sound is missing
    // still counts as handled. These five depend on parts that this menu does not have.
    for (const char* op : {"ShowExitCanvas", "NOExit", "OnMusic", "OffMusic", "Notavailablepopup"}) EXPECT_TRUE(menu.Get<MainMenu>()->Call(op));
}

} // namespace
} // namespace pt
