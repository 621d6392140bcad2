#include "engine/app/GameWindow.hpp"

#include "engine/app/PlatformSafeArea.hpp"
#include "engine/app/SdlLibrary.hpp"

#include "engine/device/Device.hpp"
#include "engine/input/SdlInput.hpp"
#include "engine/render/RenderSurface.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

GameWindow::GameWindow(Scene& scene, RenderSurface& surface) : scene_(scene), surface_(surface) {
    // The pad's buttons by their place, not their print: on a Nintendo-style pad the button marked
    // A sits east, and the jump belongs to the south one whatever it says.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) scene_.log().Warning(std::string("no gamepad support: ") + SDL_GetError());
    scene_.device().SetFullscreenHandler([this](bool on) { SetFullscreen(on); });
    SyncSize();
}

GameWindow::~GameWindow() {
    if (Device* d = scene_.FindService<Device>()) d->SetFullscreenHandler({});
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameWindow::SyncSize() { scene_.renderer().SetScreenSize(surface_.width(), surface_.height()); }

void GameWindow::FollowPlatformSafeArea() {
    if (std::optional<UiInsets> insets = NewPlatformSafeArea(safeAreaReports_)) scene_.ui().SetSafeInsets(*insets);
}

void GameWindow::SetFullscreen(bool on) {
    std::string error;
    if (surface_.fullscreen() != on && !surface_.SetFullscreen(on, error)) scene_.log().Warning(error);
    SyncSize();
}

bool GameWindow::Handle(const SDL_Event& e) {
    switch (e.type) {
    // The phone ending the app is a quit too: the loop ends and the store saves on its way out.
    case SDL_QUIT:
    case SDL_APP_TERMINATING: return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: SyncSize(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: scene_.device().SetFocused(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: scene_.device().SetFocused(true); break;
        // Not every window manager takes the focus from a window it minimises or hides; the
        // focus coming back is what ends the trip.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: scene_.device().SetFocused(false); break;
        default: break;
        }
        return true;
    // A phone sends the app to the background without a window focus event.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: scene_.device().SetFocused(false); return true;
    case SDL_APP_DIDENTERFOREGROUND: scene_.device().SetFocused(true); return true;
    case SDL_KEYDOWN:
        if (!e.key.repeat) {
            SDL_Keycode k = e.key.keysym.sym;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                scene_.device().SetFullscreen(!surface_.fullscreen());
                return true;  // the switch, not a key of the game
            }
            if (k == SDLK_F3) scene_.renderer().ToggleOverlay();
        }
        break;
    default: break;
    }
    HandleSdlEvent(scene_, e);
    return true;
}

} // namespace pt
