// The browser's picture: a WebGL 2 context (OpenGL ES 3.0 to the renderer) on the page's canvas.
// The page sizes the canvas (the window, barred outside 4:3 to 21:9, in device pixels); the surface only
// reads its size. The browser presents each frame itself when the frame's callback returns.
#include "engine/render/RenderSurface.hpp"

#include <emscripten/html5.h>

namespace pt {

namespace {

constexpr const char* kCanvas = "#canvas";

class WebSurface final : public RenderSurface {
public:
    explicit WebSurface(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {}
    ~WebSurface() override { emscripten_webgl_destroy_context(context_); }

    int width() const override { return Size().first; }
    int height() const override { return Size().second; }
    void Present() override {}
    bool vsync() const override { return true; }  // the animation frame is the display's refresh
    int refreshRate() const override { return 60; }
    // The whole page goes fullscreen (the page fits the canvas in it); a browser asks for a
    // tap first, so a request outside one is carried out at the next.
    bool SetFullscreen(bool on, std::string& error) override {
        EMSCRIPTEN_RESULT r = on ? emscripten_request_fullscreen("body", EM_TRUE) : emscripten_exit_fullscreen();
        if (r != EMSCRIPTEN_RESULT_SUCCESS && r != EMSCRIPTEN_RESULT_DEFERRED) {
            error = on ? "the browser refused to go fullscreen" : "the browser did not leave fullscreen";
            return false;
        }
        return true;
    }
    bool fullscreen() const override {
        EmscriptenFullscreenChangeEvent status;
        return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
    }

private:
    static std::pair<int, int> Size() {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        return {w, h};
    }
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

} // namespace

std::unique_ptr<RenderSurface> RenderSurface::OpenWindow(const std::string&, int, int, std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.alpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        error = "this browser gives no WebGL 2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    return std::make_unique<WebSurface>(context);
}

std::unique_ptr<RenderSurface> RenderSurface::OpenOffscreen(int, int, std::string& error) {
    error = "the browser build draws only to its page";
    return nullptr;
}

} // namespace pt
