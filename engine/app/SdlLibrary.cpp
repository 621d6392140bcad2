#include "engine/app/SdlLibrary.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pt::sdl {

namespace {

// Where SDL 2 is, in the order tried. A phone build ships SDL's own build of it in the app's
// library folder as libSDL2.so (the activity has loaded it by that name before the game's code
// runs, so the first name finds it); the desktop has the soname of Debian's runtime package
// (libsdl2-2.0-0), and the plain name only where SDL's development files are installed.
#if defined(__ANDROID__)
constexpr const char* kLibraries[] = {"libSDL2.so", "libSDL2-2.0.so.0"};
constexpr const char* kInstallHint = "the app must ship libSDL2.so in its library folder";
#else
constexpr const char* kLibraries[] = {"libSDL2-2.0.so.0"};
constexpr const char* kInstallHint = "install the package libsdl2-2.0-0";
#endif

Functions functions;
bool loaded = false;
std::string failure;  // why the one attempt failed
std::once_flag tried;

void LoadOnce() {
    // Kept for the life of the process: SDL's own threads (audio, the driver's) run from it.
    void* handle = nullptr;
    const char* opened = nullptr;
    std::string why;
    for (const char* candidate : kLibraries) {
        handle = dlopen(candidate, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle) {
            opened = candidate;
            break;
        }
        const char* error = dlerror();
        why += std::string(why.empty() ? "" : "; ") + (error ? error : candidate);
    }
    if (!handle) {
        failure = "cannot load SDL2 (" + why + "); " + kInstallHint;
        return;
    }
    Functions found;
    std::string missing;
    found.Fill([handle](const char* name) { return dlsym(handle, name); }, missing);
    if (!missing.empty()) {
        failure = std::string(opened) + " lacks " + missing;
        return;
    }
    functions = found;
    loaded = true;
}

} // namespace

bool Load(std::string& error) {
    std::call_once(tried, LoadOnce);
    if (!loaded) error = failure;
    return loaded;
}

const Functions& Loaded() {
    if (std::string error; !loaded && !Load(error)) {
        std::fprintf(stderr, "pawtrail: %s\n", error.c_str());
        std::abort();
    }
    return functions;
}

} // namespace pt::sdl
