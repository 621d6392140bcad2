/*
 * Registers five render component types, each under a fixed text name; ParticleEffect, which the
 * renderer also draws, is not among them and so needs registering somewhere else.
 */
#include "engine/render/RenderComponents.hpp"

#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/SceneLook.hpp"

namespace pt {

void RegisterRenderComponents(ComponentRegistry& registry) {
    Register<Camera>(registry, "Camera");
    Register<MeshRenderer>(registry, "MeshRenderer");
    Register<ModelRenderer>(registry, "ModelRenderer");
    Register<BlobShadow>(registry, "BlobShadow");
    Register<SceneLook>(registry, "SceneLook");
}

} // namespace pt
