// The one file that opens SDL video: a window or an offscreen surface with a GL ES 3.0 context.
#include "engine/render/RenderSurface.hpp"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#include "engine/app/SdlLibrary.hpp"
#include "engine/render/GlFunctions.hpp"

#if defined(__SANITIZE_ADDRESS__)
// Mesa's driver and LLVM keep one-time allocations until the process ends. The leak checker may
// report those, but never ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:libGLX_mesa\nleak:libdbus\nleak:libX11\nleak:libxcb\n"
           // Blocks that the loader and SDL keep only through thread-local pointers: with thread
           // storage left unscanned (below) they would read as leaks.
           "leak:add_to_global_resize\nleak:_dl_map_object_deps\nleak:libSDL2\n";
}
// The leak checker's scan of thread storage misreads the dynamic block that LLVM's JIT (loaded
// with the driver) takes for its thread-locals when that block comes from the checked heap: it
// computes a range from the wrong header and faults reading it, ending a passing picture test
// with "Tracer caught signal 11", depending on where the block happens to lie. Thread storage is
// therefore not scanned. That can only make the checker report more, never less: our own
// thread-locals are destroyed before it runs at exit.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
#endif

namespace pt {

namespace {

// Under the leak checker no driver thread may still run at exit: the checker stops every thread
// of the process to scan it, and one of Mesa's worker threads ending at the same moment has taken
// the checker down with it after a passing test. llvmpipe then rasterizes on the calling thread
// and the shader cache keeps no thread of its own. Set before the driver is loaded; a value the
// caller set stays.
void KeepDriverOnOneThread() {
#if defined(__SANITIZE_ADDRESS__)
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
}

// Keeps the GL driver's libraries loaded until exit. Otherwise they are unloaded when the last
// context goes, and the leak checker can no longer tell their allocations from ours; and the GL
// entry points (GlFunctions.hpp) point into the dispatch libraries, which a renderer letting go
// of its buffers after its surface has closed still calls (with no context they do nothing).
void PinDriverLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            std::string_view n = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view lib : {"_dri.so", "libgallium", "libLLVM", "libEGL", "libglapi", "libGLX", "libGLESv2", "libGLdispatch",
                                         "libGL.so", "libOpenGL"})
                if (n.find(lib) != std::string_view::npos) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class SdlSurface final : public RenderSurface {
public:
    ~SdlSurface() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const std::string& title, int width, int height, bool window, std::string& error) {
        KeepDriverOnOneThread();
        if (!sdl::Load(error)) return false;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        videoStarted_ = true;
        // Without a display SDL falls back to drivers that show nothing; a window there would be a
        // game nobody sees, so only an explicit SDL_VIDEODRIVER may ask for one.
        std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (window && (driver == "offscreen" || driver == "dummy" || driver == "evdev") && !std::getenv("SDL_VIDEODRIVER")) {
            error = "no display to open a window on (SDL found only its '" + std::string(driver) + "' video driver)";
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | (window ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : 0);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("cannot make an OpenGL ES 3.0 context (driver '") + SDL_GetCurrentVideoDriver() + "'): " + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        PinDriverLibraries();
        if (std::string missing; !gl::Load(SDL_GL_GetProcAddress, missing)) {
            error = "the OpenGL ES driver (video driver '" + std::string(SDL_GetCurrentVideoDriver()) + "') lacks " + missing;
            return false;
        }
        // Adaptive vsync where the driver has it, else plain vsync; a driver with neither
        // (offscreen) runs unthrottled, which screenshots want anyway.
        if (window) vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
        return true;
    }

    int width() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int height() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    void Present() override { SDL_GL_SwapWindow(window_); }
    bool SetFullscreen(bool on, std::string& error) override {
        if (on && !fullscreen()) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            error = std::string("cannot switch ") + (on ? "to fullscreen" : "back to a window") + ": " + SDL_GetError();
            return false;
        }
        // Back to the window it was: not every video driver restores the size by itself.
        if (!on && windowedW_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
        return true;
    }
    bool fullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
    bool vsync() const override { return vsync_; }
    int refreshRate() const override {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
        return 60;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before it went fullscreen
};

} // namespace

std::unique_ptr<RenderSurface> RenderSurface::OpenWindow(const std::string& title, int width, int height, std::string& error) {
    auto s = std::make_unique<SdlSurface>();
    if (!s->Open(title, width, height, true, error)) return nullptr;
    return s;
}

std::unique_ptr<RenderSurface> RenderSurface::OpenOffscreen(int width, int height, std::string& error) {
    // Mesa's software GL answers under SDL's offscreen driver (EGL without a display).
    if (!sdl::Load(error)) return nullptr;
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto s = std::make_unique<SdlSurface>();
    if (!s->Open("pawtrail", width, height, false, error)) return nullptr;
    return s;
}

} // namespace pt
