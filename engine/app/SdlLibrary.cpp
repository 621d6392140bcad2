#include "engine/app/SdlLibrary.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pt::sdl {

namespace {

// SDL 2's soname, as its runtime package installs it (libsdl2-2.0-0).
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

Functions functions;
bool loaded = false;
std::string failure;  // why the one attempt failed
std::once_flag tried;

void LoadOnce() {
    // Kept for the life of the process: SDL's own threads (audio, the driver's) run from it.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        failure = std::string("cannot load SDL2 (") + (why ? why : kLibrary) + "); install the package libsdl2-2.0-0";
        return;
    }
    Functions found;
    std::string missing;
    found.Fill([handle](const char* name) { return dlsym(handle, name); }, missing);
    if (!missing.empty()) {
        failure = std::string(kLibrary) + " lacks " + missing;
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
