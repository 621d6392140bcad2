#pragma once
#include "engine/runtime/Type.hpp"

namespace pt {

// Camera, MeshRenderer, BlobShadow, SceneLook.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace pt
