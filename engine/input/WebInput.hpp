#pragma once
// The browser's devices through emscripten's html5.h: the only input file that includes it.
// The same keys, mouse and fingers as SdlInput.hpp says, from the page's canvas; positions are in
// the canvas's drawing-buffer pixels, so a finger lands on the control drawn under it at any page zoom.
namespace pt {

class Scene;

// Listens on the page's canvas (selector "#canvas") and feeds scene's input. Call once; the
// listeners keep pointing at scene, which must outlive the page (the browser loop never ends).
void ListenToWebInput(Scene& scene);

} // namespace pt
