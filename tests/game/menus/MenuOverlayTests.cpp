// The main menu's loading overlay in both of its arrangements: MenuManager switched on from the
// start (12 s), or switched off until LoadingBeforeMenu hands over (24 s). Both waits count game
// time, and LoadingBeforeMenu sets the clock running first, whatever a level left behind. The
// overlay covers the game's start only: coming back to the menu, the player waits for nothing.
#include <gtest/gtest.h>

#include "game/core/ProgressStore.hpp"
#include "game/core/StoreKeys.hpp"
#include "game/menus/LoadingBeforeMenu.hpp"
#include "game/menus/MenuManager.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

// Each test writes a small content folder, builds a world over it, loads the Menu scene and steps
// time to just before and just after a deadline. The overlay object carries both LoadingBeforeMenu
// and MenuManager, and Scene decides whether the manager starts enabled. What is checked is which
// of the two objects is visible, the stored loading key and the enabled flags of the two
// components. Scene has to run before w(), which dereferences the world unchecked.
class MenuOverlay : public ::testing::Test {
protected:
    // The manager's enabled flag is spliced into the JSON text between two raw strings. The files
    // are written before the world is made, and a second call rewrites them and replaces the
    // world, so pointers from the earlier world must not be kept.
    void Scene(bool managerOn) {
        content_.Write("scenes/Elsewhere.json", R"({"objects": [{"name": "Level"}]})");
        content_.Write("scenes/Menu.json", std::string(R"({"objects": [
            {"name": "Menu", "active": false},
            {"name": "Overlay", "components": [
                {"type": "LoadingBeforeMenu", "loadingBar": "Overlay/Bar"},
                {"type": "MenuManager", "enabled": )") + (managerOn ? "true" : "false") +
                                                    R"(, "MainCanvas": "Menu", "LoadingCanvas": "Overlay"}],
             "children": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
        world_ = std::make_unique<test::World>(content_.path());
    }
    test::World& w() { return *world_; }
    // Find has to return hidden objects too: Menu is authored inactive, and this is called while
    // it still is.
    bool MenuShown() { return w()->Find("Menu")->activeInHierarchy(); }
    bool OverlayShown() { return w()->Find("Overlay")->activeInHierarchy(); }
    // Tells from the store how far the loading got: the tests expect 0 while the overlay is up and
    // 1 once the menu is shown.
    int LoadingKey() { return ProgressStore(w()->store()).ReadInt(StoreKeys::Loading); }

    test::ContentFolder content_;
    std::unique_ptr<test::World> world_;
};

TEST_F(MenuOverlay, BothSwitchedOnItLasts12Seconds) {
    Scene(true);
    w().Load("Menu");
    w().Frames(1);
    // Stops two frames short of 12 s, and the three frames below then step across the deadline.
    w().Seconds(12 - 2.0 / 60);
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(LoadingKey(), 0);
    w().Frames(3);
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(LoadingKey(), 1);
    EXPECT_FALSE(w()->Find("Overlay")->Get<LoadingBeforeMenu>()->enabled()) << "it switched itself off";
}

TEST_F(MenuOverlay, WithTheManagerSwitchedOffItLasts24Seconds) {
    Scene(false);
    w().Load("Menu");
    w().Frames(1);
    w().Seconds(12 + 2.0 / 60);
    EXPECT_TRUE(w()->Find("Overlay")->Get<MenuManager>()->enabled()) << "handed over after 12 s";
    EXPECT_FALSE(w()->Find("Overlay")->Get<LoadingBeforeMenu>()->enabled());
    // Together with the wait above this makes 12 + 2/60 + 12 - 4/60 = 24 - 2/60 s, so the next
    // three frames cross the 24 s mark.
    w().Seconds(12 - 4.0 / 60);
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(LoadingKey(), 0);
    w().Frames(3);
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(LoadingKey(), 1);
}

TEST_F(MenuOverlay, ArrivingPausedTheOverlaySetsTheClockRunningItself) {
    Scene(true);
    w()->SetTimeScale(0);
    w().Load("Menu");
    w().Frames(1);
    EXPECT_EQ(w()->timeScale(), 1.0f);
    // The wait counts game time, so with the clock still at 0 the menu would never appear here.
    w().Seconds(12 + 2.0 / 60);
    EXPECT_TRUE(MenuShown());
}

TEST_F(MenuOverlay, ComingBackTheMenuIsShownAtItsFirstFrameInEitherArrangement) {
    for (bool managerOn : {true, false}) {
        Scene(managerOn);
        w().Load("Menu");
        // Outlasts both arrangements, 12 s and 24 s, so the first visit has finished its loading
        // either way.
        w().Seconds(30);
        w().Load("Elsewhere");  // a level, the shop: any scene after the first
        w()->SetTimeScale(0);
        w().Frames(10);
        w().Load("Menu");
        EXPECT_FALSE(MenuShown()) << "built, not started yet";
        w().Frames(1);
        EXPECT_TRUE(MenuShown()) << (managerOn ? "both on" : "manager off");
        EXPECT_FALSE(OverlayShown());
        EXPECT_EQ(LoadingKey(), 1);
        EXPECT_EQ(w()->timeScale(), 1.0f);
        EXPECT_FALSE(w()->Find("Overlay")->Get<LoadingBeforeMenu>()->enabled());
        // Holds in the second pass as well, where the scene file has the manager switched off: the
        // handover happens on a return too.
        EXPECT_TRUE(w()->Find("Overlay")->Get<MenuManager>()->enabled());
    }
}

TEST(MenuOverlayLayout, WithoutItsMenuManagerTheOverlaySaysSo) {
    test::ContentFolder content;
    content.Write("scenes/Menu.json", R"({"objects": [{"name": "Overlay", "components": [{"type": "LoadingBeforeMenu"}]}]})");
    test::World w(content.path());
    w.Load("Menu");
    EXPECT_TRUE(w.log().HasFragment("LoadingBeforeMenu on 'Overlay': no MenuManager on the same object"));
}

} // namespace
} // namespace pt
