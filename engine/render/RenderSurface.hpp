#pragma once
// Where the picture goes: a resizable window with vsync, or an offscreen surface of a fixed size
// (screenshots, tests, benchmarks) through SDL's offscreen video driver and Mesa's software GL.
// Either makes an OpenGL ES 3.0 context current on the calling thread.
#include <memory>
#include <string>

namespace pt {

class RenderSurface {
public:
    virtual ~RenderSurface() = default;

    // nullptr and a message when there is no display or no GL ES 3.0.
    static std::unique_ptr<RenderSurface> OpenWindow(const std::string& title, int width, int height, std::string& error);
    // Sets SDL's video driver to "offscreen" first unless SDL_VIDEODRIVER says otherwise.
    static std::unique_ptr<RenderSurface> OpenOffscreen(int width, int height, std::string& error);

    // The drawable's size in pixels (a window's may change).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Shows the frame (waits for the display's refresh in a window with vsync).
    virtual void Present() = 0;
    // Whether Present waits for the display; without it the loop paces itself.
    virtual bool vsync() const = 0;
    // The display's refresh rate in hertz (60 when it does not say).
    virtual int refreshRate() const = 0;
    // A borderless window over the whole display (the desktop's own mode, so no mode switch), or
    // back to the window it was. False, with a message, when the display refuses.
    virtual bool SetFullscreen(bool on, std::string& error) = 0;
    virtual bool fullscreen() const = 0;
};

} // namespace pt
