// The settings panel on the real scenes: reached from the main menu and from a level's pause
// dialog; the volumes saved and applied after a restart; fullscreen remembered; the progress
// erased only after "Erase all progress?" is answered, with the settings kept; the controls chart
// and the credits; the back key closing it without reaching the menu under it; and the developer's store resets of the shop and
// the selector kept out of the player's way.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/level/GameManager.hpp"
#include "game/menus/MenuManager.hpp"
#include "game/menus/MusicOn.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "support/World.hpp"
#include "tests/scenes/MainSceneFixture.hpp"

namespace pt {
namespace {

// Drives the settings panel through real button presses in whole game scenes and checks what the
// player sees, what the store holds and what the audio and device report. Settings turns object
// paths into presses and reads on a test::World, and the menu tests and the pause dialog test both
// work through it. The menu tests write progress first, then load the menu and open the panel. The
// last suite leaves the panel alone and checks two scenes' reset buttons with the developer option
// off and on.
const std::string kPanel = "SettingsCanvas/Panel";
// Ends in a slash so a button's name can be appended directly; kPanel has none because it is
// itself looked up as an object.
const std::string kBox = "SettingsCanvas/Panel/Box/";

// Presses buttons where they are on screen, through the UI's hit-testing, so a button hidden
// under a backdrop or laid out off the screen fails the press.
class Settings {
public:
    explicit Settings(test::World& w) : w_(w) {}
    // A missing path fails the test without stopping it and still returns null, so Tap checks the
    // result again before using it.
    Object* At(const std::string& path) {
        Object* o = w_->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Presses the centre of the button's on-screen rectangle and compares the target that took the
    // press with the button expected there. The frame run afterwards lets the press take effect
    // before the caller looks. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void Tap(const std::string& path) {
        Object* o = At(path);
        ASSERT_NE(o, nullptr);
        PointerTarget* took = w_->ui().Tap(o->Get<RectTransform>()->screenRect().center());
        ASSERT_EQ(took, o->Get<Button>()) << "the press on " << path << " went elsewhere";
        w_.Frames(1);
    }
    std::string Label(const std::string& path) { return At(path)->Get<Text>()->text; }
    bool Shown(const std::string& path) { return At(path)->activeInHierarchy(); }
    void ExpectNoErrors() { w_.ExpectNoErrors(); }

private:
    // Held by reference, so the world must outlive this helper. Objects are looked up afresh on
    // each call, which keeps the helper usable after the world loads another scene.
    test::World& w_;
};

class MenuSettings : public ::testing::Test {
protected:
    void OpenMenu() {
        w.Load("MainMenu");
        w.Seconds(MenuManager::kWaitSeconds + 3.5);  // past the overlay and the slide-in
        s.Tap("MainCanvas/Settings");
        ASSERT_TRUE(s.Shown(kPanel));
    }
    // Wraps the world's store anew on each call; w->store() is the raw store, where the tests read
    // the volume and fullscreen keys.
    ProgressStore store() { return ProgressStore(w->store()); }

    // Declared before s, whose initialiser takes it: members are constructed in this order.
    test::World w;
    Settings s{w};
};

// Each tap is worth ten points: 100 less three taps is 70, and 100 less two is 80. Had the first
// tap on MusicLouder gone past the top to 110, the music would end at 80 instead.
TEST_F(MenuSettings, VolumesAreSavedAndHoldAfterARestart) {
    OpenMenu();
    EXPECT_EQ(s.Label(kBox + "MusicVolume"), "Music volume 100%");
    EXPECT_EQ(s.Label(kBox + "SoundVolume"), "Sound volume 100%");
    s.Tap(kBox + "MusicLouder");  // already at the top: stays
    for (int i = 0; i < 3; ++i) s.Tap(kBox + "MusicQuieter");
    for (int i = 0; i < 2; ++i) s.Tap(kBox + "SoundQuieter");
    EXPECT_EQ(s.Label(kBox + "MusicVolume"), "Music volume 70%");
    EXPECT_EQ(s.Label(kBox + "SoundVolume"), "Sound volume 80%");
    EXPECT_FLOAT_EQ(w->audio().channelVolume(AudioChannel::Music), 0.7f);
    // The store keeps whole percents while the audio channel works in fractions, so 70 here
    // matches 0.7 above.
    EXPECT_EQ(w->store().Get(Audio::kMusicVolumeKey), 70);
    EXPECT_EQ(w->store().Get(Audio::kSoundVolumeKey), 80);
    // The menu music plays on the music channel, so the player's music volume is what it gets.
    auto music = w->audio().PlaysOf("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].channel, AudioChannel::Music);
    s.ExpectNoErrors();

    // The next run, once this one's frames are on disk: the volumes hold from the first sound,
    // and the panel shows them.
    ASSERT_TRUE(w->store().WaitUntilSaved());
    test::World again{test::WorldOptions{.dataFolder = w.dataFolder()}};
    // Read before any scene is loaded, so the volumes must already be in force once the world is
    // built, without the panel being opened.
    EXPECT_FLOAT_EQ(again->audio().channelVolume(AudioChannel::Music), 0.7f);
    EXPECT_FLOAT_EQ(again->audio().channelVolume(AudioChannel::Sound), 0.8f);
    // The fixture's s is bound to the first world, so the second one needs a helper of its own.
    Settings s2(again);
    again.Load("MainMenu");
    again.Seconds(MenuManager::kWaitSeconds + 3.5);
    s2.Tap("MainCanvas/Settings");
    EXPECT_EQ(s2.Label(kBox + "MusicVolume"), "Music volume 70%");
    EXPECT_EQ(s2.Label(kBox + "SoundVolume"), "Sound volume 80%");
    EXPECT_TRUE(MusicOn::instance->object().Get<AudioSource>()->isPlaying()) << "the music switch is not stored: on again";
    s2.ExpectNoErrors();
}

// Ten taps reach 0 and two more must stay there. The comparison is exact because taking 0.1 off a
// float ten times could leave a tiny remainder, which would not be silence.
TEST_F(MenuSettings, TenStepsDownIsSilenceExactly) {
    OpenMenu();
    for (int i = 0; i < 12; ++i) s.Tap(kBox + "SoundQuieter");
    EXPECT_EQ(w->audio().channelVolume(AudioChannel::Sound), 0.0f);
    EXPECT_EQ(s.Label(kBox + "SoundVolume"), "Sound volume 0%");
    EXPECT_EQ(w->store().Get(Audio::kSoundVolumeKey), 0);
}

TEST_F(MenuSettings, FullscreenIsRememberedThroughTheDevice) {
    OpenMenu();
    EXPECT_EQ(s.Label(kBox + "Fullscreen/Label"), "Fullscreen: off");
    s.Tap(kBox + "Fullscreen");
    EXPECT_TRUE(w->device().fullscreen());
    EXPECT_EQ(s.Label(kBox + "Fullscreen/Label"), "Fullscreen: on");
    s.Tap(kBox + "Fullscreen");
    EXPECT_FALSE(w->device().fullscreen());
    EXPECT_EQ(w->store().Get(Device::kFullscreenKey), 0);
}

TEST_F(MenuSettings, EraseAsksFirstAndKeepLeavesEverything) {
    store().WriteInt(StoreKeys::TotalMoney, 750);
    store().WriteInt(StoreKeys::SavedLevel, 4);
    OpenMenu();
    s.Tap(kBox + "Erase");
    ASSERT_TRUE(s.Shown("SettingsCanvas/ConfirmReset"));
    EXPECT_EQ(s.Label("SettingsCanvas/ConfirmReset/Box/Question"), "Erase all progress?");
    EXPECT_EQ(store().ReadInt(StoreKeys::TotalMoney), 750) << "nothing goes on the first tap";
    // HitTest only asks what is under the point, without pressing. Null means that no target at
    // all answers there, not merely that Close does not.
    EXPECT_EQ(w->ui().HitTest(s.At(kBox + "Close")->Get<RectTransform>()->screenRect().center()), nullptr)
        << "the question stands over the panel: its buttons are out of reach";
    s.Tap("SettingsCanvas/ConfirmReset/Box/Keep");
    EXPECT_FALSE(s.Shown("SettingsCanvas/ConfirmReset"));
    EXPECT_TRUE(s.Shown(kPanel));
    EXPECT_EQ(store().ReadInt(StoreKeys::TotalMoney), 750);
    EXPECT_EQ(store().ReadInt(StoreKeys::SavedLevel), 4);
}

TEST_F(MenuSettings, EraseWipesTheProgressShowsItAndKeepsTheSettings) {
    store().WriteInt(StoreKeys::TotalMoney, 750);
    store().WriteInt(StoreKeys::SavedLevel, 4);
    store().WriteInt("Hat3", 1);
    OpenMenu();
    // Proves the old balance was on screen, so that the "0" after erasing shows a refresh and not
    // a label that never had the amount.
    ASSERT_EQ(s.Label("MainCanvas/Coins/Amount"), "750");
    // Moves the music to 90 and turns fullscreen on, away from the values a new store starts with;
    // settings wiped along with the progress would then show.
    s.Tap(kBox + "MusicQuieter");
    s.Tap(kBox + "Fullscreen");
    s.Tap(kBox + "Erase");
    s.Tap("SettingsCanvas/ConfirmReset/Box/Erase");
    EXPECT_EQ(store().ReadInt(StoreKeys::TotalMoney), 0);
    EXPECT_EQ(store().ReadInt(StoreKeys::SavedLevel), 0);
    EXPECT_EQ(store().ReadInt("Hat3"), 0);
    EXPECT_EQ(store().ReadInt(StoreKeys::Loading), 0) << "every progress key went";
    EXPECT_EQ(s.Label("MainCanvas/Coins/Amount"), "0") << "the menu shows what is left, not the old balance";
    EXPECT_EQ(w->store().Get(Audio::kMusicVolumeKey), 90) << "the player's settings are not progress";
    EXPECT_EQ(w->store().Get(Audio::kSoundVolumeKey), 100);
    EXPECT_TRUE(w->device().fullscreen());
    EXPECT_FALSE(s.Shown("SettingsCanvas/ConfirmReset"));
    s.ExpectNoErrors();
}

TEST_F(MenuSettings, TheBackKeyClosesTopFirstAndNeverReachesTheMenuUnderneath) {
    OpenMenu();
    s.Tap(kBox + "Controls");
    ASSERT_TRUE(s.Shown("SettingsCanvas/Controls"));
    EXPECT_EQ(s.Label("SettingsCanvas/Controls/Box/Gamepad2/Label"), "South (A)") << "the chart shows the pad's jump";
    // One press spans five frames with the key down, so each press below also checks that a held
    // key closes one layer and does not go on to the next.
    auto press = [&] {
        w->input().SetKey(Key::Back, true);
        w.Frames(5);  // a key is held for a few frames
        w->input().SetKey(Key::Back, false);
        w.Frames(1);
    };
    press();
    EXPECT_FALSE(s.Shown("SettingsCanvas/Controls"));
    EXPECT_TRUE(s.Shown(kPanel));
    s.Tap(kBox + "Credits");
    ASSERT_TRUE(s.Shown("SettingsCanvas/Credits"));
    const std::string credits = s.Label("SettingsCanvas/Credits/Box/Text");
    // Every pack of the content's credits file, with its author and licence.
    for (const char* line : {"the kitten (cat model): Animal Pack Vol. 2 (2017) by Quaternius, CC0 1.0",
                             "text: DejaVu Sans by DejaVu fonts team, Bitstream Vera licence"})
        EXPECT_NE(credits.find(line), std::string::npos) << line << "\nin:\n" << credits;
    press();
    EXPECT_FALSE(s.Shown("SettingsCanvas/Credits"));
    EXPECT_TRUE(s.Shown(kPanel));
    press();
    EXPECT_FALSE(s.Shown(kPanel));
    EXPECT_FALSE(s.Shown("DialogCanvas/ExitCanvas")) << "the key that closed the panel is not the menu's too";
    press();
    EXPECT_TRUE(s.Shown("DialogCanvas/ExitCanvas")) << "with the panel gone the menu has its back key again";
}

// The world, the game manager and the store come from the shared scene fixture, so these tests
// start from a level being played rather than from the menu.
class LevelSettings : public test::MainSceneTest {};

TEST_F(LevelSettings, ThePauseDialogOpensThePanelAndErasingThereLeavesTheLevel) {
    Settings s(w);
    store().WriteInt(StoreKeys::TotalMoney, 400);
    PlayToControls(1);
    w.Frames(1);
    gm->Pause();
    w.Frames(1);
    s.Tap("GameCanvas/PauseBox/Settings");
    ASSERT_TRUE(s.Shown(kPanel));
    s.Tap(kBox + "SoundQuieter");
    EXPECT_FLOAT_EQ(w->audio().channelVolume(AudioChannel::Sound), 0.9f);
    s.Tap(kBox + "Close");
    EXPECT_FALSE(s.Shown(kPanel));
    EXPECT_TRUE(s.Shown("GameCanvas/PauseBox")) << "back on the pause dialog";
    s.Tap("GameCanvas/PauseBox/Settings");
    s.Tap(kBox + "Erase");
    s.Tap("SettingsCanvas/ConfirmReset/Box/Erase");
    EXPECT_EQ(store().ReadInt(StoreKeys::TotalMoney), 0);
    // Only the one frame inside Tap has run since the answer, so the change of scene must be
    // complete by then.
    EXPECT_EQ(w->name(), "MainMenu") << "the level was started from erased progress";
    s.ExpectNoErrors();
}

// A scene and the path of the reset button in it.
struct DeveloperCase {
    const char* scene;
    const char* reset;
};

class DeveloperTools : public ::testing::TestWithParam<DeveloperCase> {};

TEST_P(DeveloperTools, TheStoreResetIsOutOfThePlayersWayAndThereWithTheFlag) {
    for (bool developer : {false, true}) {
        // The option is given when a world is built, so each round of the loop makes its own.
        test::World w{test::WorldOptions{.developerTools = developer}};
        w.Load(GetParam().scene);
        w.Frames(2);
        Object* reset = w->Find(GetParam().reset);
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->activeInHierarchy(), developer) << (developer ? "with" : "without") << " --developer";
        PointerTarget* there = w->ui().HitTest(reset->Get<RectTransform>()->screenRect().center());
        // Checks both ways at once: with the flag the button must be what a press there would hit,
        // and without it the hit must be something else or nothing.
        EXPECT_EQ(there == reset->Get<Button>(), developer);
    }
}

// The last argument names each case after its scene, so a failure reads as Inapp or LevelSelector
// rather than as an index.
INSTANTIATE_TEST_SUITE_P(Scenes, DeveloperTools,
                         ::testing::Values(DeveloperCase{"Inapp", "ShopCanvas/Reset"}, DeveloperCase{"LevelSelector", "Canvas/Reset"}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
} // namespace pt
