// The desktop window under SDL's offscreen driver: F11, Alt+Enter and the stored choice switch a
// borderless fullscreen window on and off, and after each switch or resize the renderer and the
// UI are laid out for the drawable's new size at once; the window's focus reaches the device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/app/App.hpp"
#include "engine/app/GameWindow.hpp"
#include "engine/app/PlatformSafeArea.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/device/Device.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/store/IntStore.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "game/GameComponents.hpp"
#include "support/TempFolder.hpp"
#include "support/World.hpp"

namespace pt {
namespace {

constexpr int kWidth = 800, kHeight = 450;

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // A window (not the offscreen surface of screenshots) on the offscreen driver: asked for
        // by name, as the window loop allows.
        hadDriver_ = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!hadDriver_) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        surface_ = RenderSurface::OpenWindow("pawtrail test", kWidth, kHeight, error);
        ASSERT_TRUE(surface_) << "cannot open a window on the offscreen driver: " << error;
        world_ = std::make_unique<test::World>();
        window_ = std::make_unique<GameWindow>(world_->scene(), *surface_);
        ASSERT_TRUE(renderer().StartDrawing(error)) << error;
        // A strip along the right edge: where it lands says which size the UI is laid out for.
        Object* canvas = test::MakeCanvas(world_->scene());
        edge_ = test::MakeRect(world_->scene(), canvas, "Edge", {0, 0}, {40, 40}, {1, 0.5f}, {1, 0.5f});
        edge_->Add<Image>();
    }
    void TearDown() override {
        window_.reset();
        world_.reset();  // GL objects go while the context is still there
        surface_.reset();
        if (!hadDriver_) unsetenv("SDL_VIDEODRIVER");
    }
    // Hands every queued event to the window, as the frame loop does, and plays a frame.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) window_->Handle(e);
        world_->Frames(1);
    }
    Renderer& renderer() { return world_->scene().renderer(); }
    Scene& scene() { return world_->scene(); }
    // Everything agrees on one size: the drawable, the renderer, the UI, the picture drawn.
    void ExpectLaidOutFor(int w, int h) {
        EXPECT_EQ(surface_->width(), w);
        EXPECT_EQ(surface_->height(), h);
        EXPECT_EQ(renderer().screenWidth(), w);
        EXPECT_EQ(renderer().screenHeight(), h);
        EXPECT_EQ(scene().ui().screenSize(), Vec2(static_cast<float>(w), static_cast<float>(h)));
        EXPECT_FLOAT_EQ(edge_->Get<RectTransform>()->screenRect().xMax(), static_cast<float>(w)) << "the edge strip is at the edge";
        renderer().DrawFrame();
        Bitmap picture = renderer().Capture();
        EXPECT_EQ(picture.width, w);
        EXPECT_EQ(picture.height, h);
    }
    SDL_DisplayMode Display() {
        SDL_DisplayMode mode{};
        SDL_GetDesktopDisplayMode(0, &mode);
        return mode;
    }

    bool hadDriver_ = false;
    std::unique_ptr<RenderSurface> surface_;
    std::unique_ptr<test::World> world_;
    std::unique_ptr<GameWindow> window_;
    Object* edge_ = nullptr;
};

TEST_F(Window, F11AndAltEnterSwitchFullscreenAndTheLayoutFollowsAtOnce) {
    Pump();
    ExpectLaidOutFor(kWidth, kHeight);
    SDL_DisplayMode display = Display();
    ASSERT_GT(display.w, 0);
    ASSERT_NE(display.w, kWidth) << "the test needs a display of another size than the window";

    window_->Handle(Key(SDLK_F11));
    EXPECT_TRUE(surface_->fullscreen());
    EXPECT_TRUE(scene().device().fullscreen()) << "the choice is stored";
    ExpectLaidOutFor(display.w, display.h);  // before any event: the same frame is right
    Pump();
    ExpectLaidOutFor(display.w, display.h);

    window_->Handle(Key(SDLK_RETURN, KMOD_LALT));
    EXPECT_FALSE(surface_->fullscreen());
    EXPECT_FALSE(scene().device().fullscreen());
    Pump();
    ExpectLaidOutFor(kWidth, kHeight);

    window_->Handle(Key(SDLK_RETURN));  // Enter alone is only a key
    EXPECT_FALSE(surface_->fullscreen());
}

TEST_F(Window, TheSettingsSwitchGoesThroughTheDeviceToTheWindow) {
    scene().device().SetFullscreen(true);
    EXPECT_TRUE(surface_->fullscreen());
    ExpectLaidOutFor(Display().w, Display().h);
    scene().device().SetFullscreen(false);
    EXPECT_FALSE(surface_->fullscreen());
    ExpectLaidOutFor(kWidth, kHeight);
}

TEST_F(Window, AResizeLaysTheGameOutForTheNewSize) {
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();  // the surface made its context current
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 640, 480);
    Pump();
    ExpectLaidOutFor(640, 480);
}

TEST_F(Window, FocusAndTheTripsToTheBackgroundReachTheDevice) {
    window_->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(scene().device().focused());
    EXPECT_TRUE(scene().audio().paused());
    window_->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(scene().device().focused());
    EXPECT_FALSE(scene().audio().paused());
    SDL_Event away{};
    away.type = SDL_APP_DIDENTERBACKGROUND;
    window_->Handle(away);
    EXPECT_FALSE(scene().device().focused());
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    window_->Handle(back);
    EXPECT_TRUE(scene().device().focused());
    window_->Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(scene().device().focused()) << "minimised without a focus event";
    EXPECT_TRUE(scene().audio().paused());
    window_->Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(scene().device().focused()) << "shown again, but the player is back only with the focus";
    window_->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(scene().audio().paused());
}

// A phone reports its notch when the game starts and again when it is turned round; the window
// hands each new report to the UI once, and leaves the bands alone between reports.
TEST_F(Window, ThePlatformsReportOfTheNotchReachesTheLayout) {
    PawtrailReportSafeArea(nullptr, nullptr, 120, 0, 40, 60);
    window_->FollowPlatformSafeArea();
    EXPECT_EQ(scene().ui().safeInsets(), (UiInsets{120, 0, 40, 60}));
    Pump();
    EXPECT_LT(edge_->Get<RectTransform>()->screenRect().xMax(), kWidth - 39.5f) << "the edge strip keeps off the right band";
    scene().ui().SetSafeInsets({});
    window_->FollowPlatformSafeArea();
    EXPECT_EQ(scene().ui().safeInsets(), UiInsets{}) << "no new report: nothing changes";
    ReportPlatformSafeArea(0, 0, 120, 0);  // turned round: the notch is on the right now
    window_->FollowPlatformSafeArea();
    EXPECT_EQ(scene().ui().safeInsets(), (UiInsets{0, 0, 120, 0}));
    ReportPlatformSafeArea(0, 0, 0, 0);  // the report is the process's: leave none for later tests
}

// A phone about to send the game away may end it there: what was set in this frame is on disk
// before the event is done with, not only at the frame's end.
TEST_F(Window, GoingToTheBackgroundCommitsTheStoreAtOnce) {
    scene().store().Set("TotalMoney", 4200);
    SDL_Event away{};
    away.type = SDL_APP_WILLENTERBACKGROUND;
    window_->Handle(away);
    Log log;
    auto disk = IntStore::Open(world_->dataFolder(), log);
    EXPECT_EQ(disk->Get("TotalMoney"), 4200);
    SDL_Event ended{};
    ended.type = SDL_APP_TERMINATING;
    EXPECT_FALSE(window_->Handle(ended)) << "the phone ending the app ends the loop as a closed window does";
}

TEST(WindowLoop, PlaysAndClosesInFullscreenWithTheFlagAloneRememberingNothing) {
    bool hadDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!hadDriver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RegisterGameComponents();
    test::TempFolder data("pawtrail-window");
    CommandLine cl;
    cl.scene = "MainMenu";
    cl.seconds = 0.3;
    cl.fullscreen = true;
    cl.dataDir = data.path().string();
    EXPECT_EQ(RunWindowed(cl), 0);
    Log log;
    auto store = IntStore::Open(data.path(), log);
    EXPECT_FALSE(store->Get(Device::kFullscreenKey).has_value()) << "--fullscreen is for one run";
    if (!hadDriver) unsetenv("SDL_VIDEODRIVER");
}

} // namespace
} // namespace pt
