#pragma once
// The renderer service (scene().renderer()). Every frame's render phase picks the camera that
// draws (ActiveCamera) and, when a GL context has been handed to it, draws the scene: the sky and
// fog of the SceneLook, every drawn MeshRenderer lit by the sun and the ambient light, blob
// shadows, particle effects, the UI, and the debug overlay. Headless runs never start drawing: the renderer then
// draws nothing but still answers which camera would render.
#include <memory>
#include <span>
#include <string>

#include "engine/render/Bitmap.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

class Camera;
class SceneLook;
class MeshRenderer;
class BlobShadow;
class ParticleEffect;
class ModelRenderer;
class GlRenderer;

struct RenderStats {
    int drawCalls = 0;      // GL draw calls of the last frame (instanced batches count once)
    int meshesDrawn = 0;    // mesh renderers drawn
    int shadowsDrawn = 0;
    int particlesDrawn = 0;
    int uiElements = 0;     // UI quads drawn (images, glyphs)
    int triangles = 0;
    int uploads = 0;        // meshes, textures, models and sprites first sent to the GPU in the frame
};

class Renderer : public Service {
public:
    explicit Renderer(Scene& scene);
    ~Renderer() override;

    // Of the shown, enabled cameras, the one with the highest depth (the first created among
    // equals); nullptr when none renders.
    Camera* ActiveCamera() const;
    // The SceneLook that applies (the first made of those shown and enabled), or nullptr for
    // the defaults.
    SceneLook* ActiveLook() const { return looks_.empty() ? nullptr : looks_.front(); }

    // ---- the draw list: the drawn components join from their enable hooks and leave from
    // their disable hooks (hidden, disabled or removed)
    void Join(MeshRenderer& c);
    void Leave(MeshRenderer& c);
    void Join(BlobShadow& c);
    void Leave(BlobShadow& c);
    void Join(ParticleEffect& c);
    void Leave(ParticleEffect& c);
    void Join(ModelRenderer& c);
    void Leave(ModelRenderer& c);
    void Join(Camera& c);
    void Leave(Camera& c);
    void Join(SceneLook& c);
    void Leave(SceneLook& c);
    const DrawSet<MeshRenderer>& meshes() const { return meshes_; }
    const DrawSet<BlobShadow>& shadows() const { return shadows_; }
    const DrawSet<ParticleEffect>& particles() const { return particles_; }
    const DrawSet<ModelRenderer>& models() const { return models_; }

    // Starts drawing into the GL ES 3.0 context that is current on this thread (a window's or
    // the offscreen one). False, and a message, when the context cannot run our shaders.
    bool StartDrawing(std::string& error);
    bool drawing() const { return gl_ != nullptr; }
    // Everything the scene can draw, shown or hidden, but the subtrees in leaveOut, made ready
    // now: meshes, materials, models and sprites sent to the GPU, and the driver's code for each
    // way they are drawn made, so no later frame stops to do it when they first come into view.
    // A level calls it while it loads, leaving out the other levels; nothing when not drawing.
    void Prepare(std::span<const Object* const> leaveOut = {});
    // The drawable's size in pixels; the window calls it on every resize. The UI is laid out
    // for the same size.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    void OnRenderPhase() override;
    // Draws the current state now (the render phase does the same at the end of a frame).
    void DrawFrame();
    // Off: the render phase draws nothing and only DrawFrame does (a screenshot needs one
    // picture after many frames of game time).
    void SetDrawEveryFrame(bool on) { autoDraw_ = on; }

    // Waits until the GL has finished the frames asked of it (benchmarks time whole frames).
    void WaitForGpu();
    // Covers the screen once with the lit shader, the fog worked out per pixel: the yardstick the
    // frame benchmarks give their figures against, so a shared machine's speed cancels out.
    void DrawFullScreenLitPass();
    // The last drawn picture; empty when not drawing.
    Bitmap Capture() const;
    const RenderStats& stats() const { return stats_; }

    // The debug overlay (F3): frame time, draw calls, objects, bodies.
    // Without the UI pass the picture is the world alone (the selector's level pictures).
    void SetDrawUi(bool on) { drawUi_ = on; }
    bool drawUi() const { return drawUi_; }
    void SetOverlay(bool on) { overlay_ = on; }
    bool overlay() const { return overlay_; }
    void ToggleOverlay() { overlay_ = !overlay_; }
    // The measured real frame time, shown by the overlay.
    void SetFrameTime(float seconds) { frameSeconds_ = seconds; }
    float frameTime() const { return frameSeconds_; }

private:
    DrawSet<MeshRenderer> meshes_;
    DrawSet<BlobShadow> shadows_;
    DrawSet<ParticleEffect> particles_;
    DrawSet<ModelRenderer> models_;
    std::vector<Camera*> cameras_;  // in creation order, so equal depths go to the first made
    std::vector<SceneLook*> looks_;  // in creation order
    std::unique_ptr<GlRenderer> gl_;
    RenderStats stats_;
    int width_ = 1280;
    int height_ = 720;
    bool overlay_ = false;
    bool drawUi_ = true;
    bool autoDraw_ = true;
    float frameSeconds_ = 0;
};

} // namespace pt
