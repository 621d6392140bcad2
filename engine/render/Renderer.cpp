#include "engine/render/Renderer.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/SceneLook.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

Renderer& Scene::renderer() { return GetService<Renderer>(); }

Renderer::Renderer(Scene& scene) : Service(scene) {}
Renderer::~Renderer() = default;

Camera* Renderer::ActiveCamera() const {
    Camera* best = nullptr;
    for (Camera* c : scene().FindAll<Camera>())
        if (c->renders() && (!best || c->depth > best->depth)) best = c;
    return best;
}

SceneLook* Renderer::ActiveLook() const {
    for (SceneLook* l : scene().FindAll<SceneLook>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

bool Renderer::StartDrawing(std::string& error) {
    gl_ = GlRenderer::Create(scene().options().contentFolder, error);
    return gl_ != nullptr;
}

void Renderer::SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    scene().ui().SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
}

void Renderer::OnRenderPhase() {
    if (gl_ && autoDraw_) DrawFrame();
}

void Renderer::DrawFrame() {
    if (gl_) gl_->Draw(scene(), *this, width_, height_, stats_);
}

void Renderer::WaitForGpu() {
    if (gl_) gl_->Finish();
}

Bitmap Renderer::Capture() const { return gl_ ? gl_->Capture(width_, height_) : Bitmap{}; }

} // namespace pt
