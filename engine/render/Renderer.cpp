/*
 * Keeps the lists of components to draw and forwards drawing to a GlRenderer, which exists only
 * once StartDrawing has succeeded. Until then the drawing calls do nothing and Capture gives an
 * empty bitmap, while joining, leaving and ActiveCamera work as usual. In the render phase
 * DrawFrame hands over the scene, this renderer and the screen size, and has stats_ filled in.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/fx/ParticleEffect.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/GlRenderer.hpp"
#include "engine/render/SceneLook.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Ui.hpp"

namespace pt {

Renderer& Scene::renderer() { return GetService<Renderer>(); }

Renderer::Renderer(Scene& scene) : Service(scene) {}
// Defined here, where GlRenderer is a complete type: the header only declares it, and the
// unique_ptr must be able to delete it.
Renderer::~Renderer() = default;

namespace {
// Keeps a short list in creation order.
template <class T>
void JoinInOrder(std::vector<T*>& list, T& c) {
    // Joining twice leaves one entry.
    if (std::find(list.begin(), list.end(), &c) != list.end()) return;
    // Needs a sorted list: creation order 4 joining 2 and 7 lands between them, so a component
    // enabled again regains its old place.
    auto at = std::upper_bound(list.begin(), list.end(), c.creationOrder(), [](uint64_t o, const T* x) { return o < x->creationOrder(); });
    list.insert(at, &c);
}
template <class T>
void LeaveInOrder(std::vector<T*>& list, T& c) {
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
}
} // namespace

void Renderer::Join(MeshRenderer& c) { meshes_.Join(c); }
void Renderer::Leave(MeshRenderer& c) { meshes_.Leave(c); }
void Renderer::Join(BlobShadow& c) { shadows_.Join(c); }
void Renderer::Leave(BlobShadow& c) { shadows_.Leave(c); }
void Renderer::Join(ParticleEffect& c) { particles_.Join(c); }
void Renderer::Leave(ParticleEffect& c) { particles_.Leave(c); }
void Renderer::Join(ModelRenderer& c) { models_.Join(c); }
void Renderer::Leave(ModelRenderer& c) { models_.Leave(c); }
void Renderer::Join(Camera& c) { JoinInOrder(cameras_, c); }
void Renderer::Leave(Camera& c) { LeaveInOrder(cameras_, c); }
void Renderer::Join(SceneLook& c) { JoinInOrder(looks_, c); }
void Renderer::Leave(SceneLook& c) { LeaveInOrder(looks_, c); }

Camera* Renderer::ActiveCamera() const {
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on a tie: depths 0, 5, 5 give the second.
    for (Camera* c : cameras_)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

bool Renderer::StartDrawing(std::string& error) {
    gl_ = GlRenderer::Create(scene().options().contentFolder, error);
    return gl_ != nullptr;
}

void Renderer::SetScreenSize(int width, int height) {
    // At least one pixel each way, so 0 x 600 becomes 1 x 600.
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

void Renderer::Prepare(std::span<const Object* const> leaveOut) {
    if (!gl_) return;
    // The UI is laid out first because its quad count is passed to the GL side.
    const size_t uiQuads = scene().ui().LayOutAll(leaveOut);
    gl_->Prepare(scene(), leaveOut, uiQuads);
}

void Renderer::WaitForGpu() {
    if (gl_) gl_->Finish();
}

void Renderer::DrawFullScreenLitPass() {
    if (gl_) gl_->DrawFullScreenLitPass(width_, height_);
}

Bitmap Renderer::Capture() const { return gl_ ? gl_->Capture(width_, height_) : Bitmap{}; }

} // namespace pt
