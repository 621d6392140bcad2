#pragma once
// The GL ES 3.0 drawing behind the Renderer service, made only when a context is current. The
// interface holds engine types only; GlRenderer.cpp is the one file that includes GL.
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Bitmap.hpp"

namespace pt {

class Scene;
class Object;
class Renderer;
struct RenderStats;

class GlRenderer {
public:
    // nullptr and a message when the current context cannot compile our shaders.
    static std::unique_ptr<GlRenderer> Create(const std::filesystem::path& contentFolder, std::string& error);
    virtual ~GlRenderer() = default;

    // Draws one frame of the scene into the current context's default framebuffer.
    virtual void Draw(Scene& scene, const Renderer& renderer, int width, int height, RenderStats& stats) = 0;
    virtual void Finish() = 0;
    // Sends everything drawable in the scene (shown or hidden) but the subtrees in leaveOut to
    // the GPU, has the driver make the code of every way it will be drawn, and gives the frame's
    // lists the room all of it takes, the UI's for uiQuads quads.
    virtual void Prepare(Scene& scene, std::span<const Object* const> leaveOut, size_t uiQuads) = 0;
    // One full-screen pass of the lit shader (fog on): the yardstick frame figures are measured by.
    virtual void DrawFullScreenLitPass(int width, int height) = 0;
    // Reads back the picture just drawn (before it is presented), rows from the top.
    virtual Bitmap Capture(int width, int height) const = 0;
};

} // namespace pt
