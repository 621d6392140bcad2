/*
 * Puts a scene's look into the renderer's list while it is enabled and binds its fields to the
 * names content uses. Renaming a string here changes what content must write, whatever the member
 * is called.
 */
#include "engine/render/SceneLook.hpp"

#include "engine/render/Renderer.hpp"

namespace pt {

void SceneLook::OnEnable() { scene().renderer().Join(*this); }
void SceneLook::OnDisable() { scene().renderer().Leave(*this); }

void SceneLook::Describe(TypeBuilder<SceneLook>& t) {
    t.Field("skyColor", &SceneLook::skyColor);
    t.Field("fog", &SceneLook::fog);
    t.Field("fogColor", &SceneLook::fogColor);
    t.Field("fogStart", &SceneLook::fogStart);
    t.Field("fogEnd", &SceneLook::fogEnd);
    t.Field("sunDirection", &SceneLook::sunDirection);
    t.Field("sunColor", &SceneLook::sunColor);
    t.Field("sunIntensity", &SceneLook::sunIntensity);
    t.Field("ambientColor", &SceneLook::ambientColor);
}

} // namespace pt
