#pragma once
// The look of a scene: the sky colour the picture is cleared to, distance fog, one sun and the
// ambient light. The first shown, enabled SceneLook of the scene applies; without one the
// defaults below do.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class SceneLook : public Component {
public:
    Color skyColor{0.53f, 0.72f, 0.90f, 1};
    bool fog = false;
    Color fogColor{0.75f, 0.82f, 0.90f, 1};
    float fogStart = 30;    // metres from the camera where fog begins
    float fogEnd = 120;     // where it hides everything
    Vec3 sunDirection{-0.4f, -1.0f, 0.3f};  // the way the light travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.0f;
    Color ambientColor{0.38f, 0.42f, 0.50f, 1};

    static void Describe(TypeBuilder<SceneLook>& t);

    // Among the renderer's looks while shown and enabled.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pt
