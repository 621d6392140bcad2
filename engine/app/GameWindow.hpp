#pragma once
// The desktop window's share of the frame loop: its events (a resize, the fullscreen keys F11 and
// Alt+Enter, focus, minimising and the trips to the background; everything else goes on to the input adapter)
// and the fullscreen switch the game's settings reach through Device::SetFullscreen.
//
// After a resize or a switch the renderer and the UI are given the drawable's new size at once, so
// the next frame is drawn and laid out for it: never the old picture stretched.
#include <cstdint>
#include <string>

union SDL_Event;

namespace pt {

class RenderSurface;
class Scene;

class GameWindow {
public:
    // Starts SDL's game controller events (pads already plugged in announce themselves) and takes
    // the device's fullscreen switch.
    GameWindow(Scene& scene, RenderSurface& surface);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Handles one event; false when it asks the game to end (the window was closed).
    bool Handle(const SDL_Event& event);
    // Fullscreen on or off now, the layout with it; a refusal goes to the log and changes nothing.
    void SetFullscreen(bool on);
    // Hands the drawable's size to the renderer and the UI.
    void SyncSize();
    // Hands the platform's newest report of the screen's unsafe bands to the UI (once a frame,
    // unless --safe-area fixed them for the run).
    void FollowPlatformSafeArea();

private:
    Scene& scene_;
    RenderSurface& surface_;
    bool controllers_ = false;
    uint64_t safeAreaReports_ = 0;
};

} // namespace pt
