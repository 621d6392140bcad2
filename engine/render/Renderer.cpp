#include "engine/render/Renderer.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/SceneLook.hpp"

namespace pt {

class GlRenderer {};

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
    error = "the GL drawing is not in this build yet";
    return false;
}

void Renderer::SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Renderer::OnRenderPhase() {
    if (gl_) DrawFrame();
}

void Renderer::DrawFrame() {}

Bitmap Renderer::Capture() const { return {}; }

} // namespace pt
