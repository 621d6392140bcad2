// Feeds arbitrary text to the scene reader as a scene file, and builds what it accepts: the
// reader must answer with a message or a scene, never crash. Frames are not run: the behaviour
// components trust the references their content gives them, which is the reader's to check.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/ContentLibrary.hpp"
#include "game/GameComponents.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (pt::RegisterGameComponents(), true);
    (void)registered;
    pt::SceneOptions o;
    o.headless = true;
    pt::Scene scene(o);
    pt::ContentLibrary lib(pt::ContentLibrary::DefaultFolder());
    std::string error;
    auto prepared = lib.PrepareText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (prepared) prepared->Build(scene);
    return 0;
}
