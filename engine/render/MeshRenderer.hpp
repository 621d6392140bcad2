#pragma once
// Draws a mesh with a material at its object's placement while the component is enabled and the
// object shown. The mesh is a primitive ("box", "sphere", "capsule", "cylinder", "cone", "plane", "quad",
// each about one metre across, centred on the object) or a composite recipe from
// content/meshes/<name>.json. The material is a recipe from content/materials/<name>.json, or
// "#rrggbb" for a plain colour; an empty one is plain white. The material can be swapped at run
// time (the kitten's body renderer takes the texture chosen in the shop).
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class MeshRenderer : public Component {
public:
    MeshRef mesh = "box";
    Color color = Color::White();  // multiplies the material's colours

    static void Describe(TypeBuilder<MeshRenderer>& t);

    const MaterialRef& material() const { return material_; }
    // Takes effect from the next drawn frame. A name the renderer cannot find is drawn in the
    // missing-material magenta, with one line on the log.
    void SetMaterial(MaterialRef material) { material_ = std::move(material); }
    void SetMesh(MeshRef m) { mesh = std::move(m); }

    // Enabled and on a shown object.
    bool drawn() const { return isActiveAndEnabled(); }

    // In the renderer's draw list while drawn.
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class>
    friend class DrawSet;
    MaterialRef material_;
    int drawSlot_ = -1;
};

} // namespace pt
