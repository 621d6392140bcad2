#pragma once
// SDL2, loaded when the game first opens a window, an offscreen surface or the sound device, not
// when the program starts. Debian's SDL2 brings some forty libraries of its own (X11, Wayland,
// PulseAudio and its codecs, D-Bus, systemd), which a headless run would otherwise map, relocate
// and initialise before its first line, for nothing. Files that call SDL include this header
// instead of <SDL.h>: their calls read as SDL's own and go through a table filled from the
// library when it is loaded.
#include <SDL.h>

#include <string>

// Every SDL function the game calls. One missing here is still called directly and the program
// fails to link (the game does not link SDL), so the list cannot fall behind the code.
#define PT_SDL_FUNCTIONS(X) \
    X(SDL_CloseAudioDevice) \
    X(SDL_CreateWindow) \
    X(SDL_Delay) \
    X(SDL_DestroyWindow) \
    X(SDL_GameControllerClose) \
    X(SDL_GameControllerFromInstanceID) \
    X(SDL_GameControllerOpen) \
    X(SDL_GetCurrentDisplayMode) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetError) \
    X(SDL_GetPerformanceCounter) \
    X(SDL_GetPerformanceFrequency) \
    X(SDL_GetWindowDisplayIndex) \
    X(SDL_GetWindowFlags) \
    X(SDL_GetWindowSize) \
    X(SDL_GL_CreateContext) \
    X(SDL_GL_DeleteContext) \
    X(SDL_GL_GetDrawableSize) \
    X(SDL_GL_GetProcAddress) \
    X(SDL_GL_MakeCurrent) \
    X(SDL_GL_SetAttribute) \
    X(SDL_GL_SetSwapInterval) \
    X(SDL_GL_SwapWindow) \
    X(SDL_InitSubSystem) \
    X(SDL_IsGameController) \
    X(SDL_LockAudioDevice) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_QuitSubSystem) \
    X(SDL_SetHint) \
    X(SDL_SetWindowFullscreen) \
    X(SDL_SetWindowSize) \
    X(SDL_UnlockAudioDevice)

namespace pt::sdl {

struct Functions {
#define PT_SDL_DECLARE(name) decltype(&::name) name = nullptr;
    PT_SDL_FUNCTIONS(PT_SDL_DECLARE)
#undef PT_SDL_DECLARE

    // Fills every entry with find(its name); the names find had nothing for are listed in
    // missing. (Written here, before the names below become the table's, so they stay SDL's.)
    template <class Find>
    void Fill(Find find, std::string& missing) {
#define PT_SDL_FILL(name)                                                \
    name = reinterpret_cast<decltype(name)>(find(#name));                \
    if (!name) missing += std::string(missing.empty() ? "" : ", ") + #name;
        PT_SDL_FUNCTIONS(PT_SDL_FILL)
#undef PT_SDL_FILL
    }
};

// Loads SDL2 the first time; false with the reason when it cannot be (not installed, or an SDL
// without one of the functions above). Every door into SDL (the window, the offscreen surface,
// the sound device) asks this first, so a missing SDL is a message, not a crash.
bool Load(std::string& error);
// The functions of the library, loaded first if need be (an SDL event can reach the input
// adapter before any window, in a test). Where the library cannot be loaded the process ends
// with the reason: the doors above have said it already where it is a player's matter.
const Functions& Loaded();

} // namespace pt::sdl

#define SDL_CloseAudioDevice pt::sdl::Loaded().SDL_CloseAudioDevice
#define SDL_CreateWindow pt::sdl::Loaded().SDL_CreateWindow
#define SDL_Delay pt::sdl::Loaded().SDL_Delay
#define SDL_DestroyWindow pt::sdl::Loaded().SDL_DestroyWindow
#define SDL_GameControllerClose pt::sdl::Loaded().SDL_GameControllerClose
#define SDL_GameControllerFromInstanceID pt::sdl::Loaded().SDL_GameControllerFromInstanceID
#define SDL_GameControllerOpen pt::sdl::Loaded().SDL_GameControllerOpen
#define SDL_GetCurrentDisplayMode pt::sdl::Loaded().SDL_GetCurrentDisplayMode
#define SDL_GetCurrentVideoDriver pt::sdl::Loaded().SDL_GetCurrentVideoDriver
#define SDL_GetError pt::sdl::Loaded().SDL_GetError
#define SDL_GetPerformanceCounter pt::sdl::Loaded().SDL_GetPerformanceCounter
#define SDL_GetPerformanceFrequency pt::sdl::Loaded().SDL_GetPerformanceFrequency
#define SDL_GetWindowDisplayIndex pt::sdl::Loaded().SDL_GetWindowDisplayIndex
#define SDL_GetWindowFlags pt::sdl::Loaded().SDL_GetWindowFlags
#define SDL_GetWindowSize pt::sdl::Loaded().SDL_GetWindowSize
#define SDL_GL_CreateContext pt::sdl::Loaded().SDL_GL_CreateContext
#define SDL_GL_DeleteContext pt::sdl::Loaded().SDL_GL_DeleteContext
#define SDL_GL_GetDrawableSize pt::sdl::Loaded().SDL_GL_GetDrawableSize
#define SDL_GL_GetProcAddress pt::sdl::Loaded().SDL_GL_GetProcAddress
#define SDL_GL_MakeCurrent pt::sdl::Loaded().SDL_GL_MakeCurrent
#define SDL_GL_SetAttribute pt::sdl::Loaded().SDL_GL_SetAttribute
#define SDL_GL_SetSwapInterval pt::sdl::Loaded().SDL_GL_SetSwapInterval
#define SDL_GL_SwapWindow pt::sdl::Loaded().SDL_GL_SwapWindow
#define SDL_InitSubSystem pt::sdl::Loaded().SDL_InitSubSystem
#define SDL_IsGameController pt::sdl::Loaded().SDL_IsGameController
#define SDL_LockAudioDevice pt::sdl::Loaded().SDL_LockAudioDevice
#define SDL_OpenAudioDevice pt::sdl::Loaded().SDL_OpenAudioDevice
#define SDL_PauseAudioDevice pt::sdl::Loaded().SDL_PauseAudioDevice
#define SDL_PollEvent pt::sdl::Loaded().SDL_PollEvent
#define SDL_QuitSubSystem pt::sdl::Loaded().SDL_QuitSubSystem
#define SDL_SetHint pt::sdl::Loaded().SDL_SetHint
#define SDL_SetWindowFullscreen pt::sdl::Loaded().SDL_SetWindowFullscreen
#define SDL_SetWindowSize pt::sdl::Loaded().SDL_SetWindowSize
#define SDL_UnlockAudioDevice pt::sdl::Loaded().SDL_UnlockAudioDevice
