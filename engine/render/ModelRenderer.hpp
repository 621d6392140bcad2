#pragma once
// Draws a glTF model (content/models/<name>.json, see ModelLibrary.hpp) at its object. When the
// component is made, each node of the model becomes a child object along the file's node paths
// ("RootNode/CatArmature/Bone/Bone.001"), in its rest pose; an object that content already put
// at such a path is used as it is (a hat under the head joint keeps its own components). Clip
// players and animators on the same object then move the joints by path, and the skin follows
// them, headless too: only the drawing needs a GPU.
//
// `colors` paints the model's material regions ("White", "Grey", "Pink" on the cat): a coat is
// a colour per region, in place of the region's colour in the file; a region not listed keeps it.
#include <string>
#include <vector>

#include "engine/render/Mat4.hpp"
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

struct ModelAsset;

struct RegionColor {
    std::string region;  // a material name of the model
    Color color = Color::White();
    static void Describe(TypeBuilder<RegionColor>& t);
};

class ModelRenderer : public Component {
public:
    ModelRef model;
    Color color = Color::White();     // multiplies every region
    std::vector<RegionColor> colors;  // per region, over the model's own colours

    static void Describe(TypeBuilder<ModelRenderer>& t);
    void OnCreate() override;

    // The model, or nullptr when its name could not be used (said on the log at creation).
    const ModelAsset* asset() const { return asset_; }
    // The object standing for node i of the model (nullptr once removed).
    Object* node(size_t i) const;
    // The colour a region is drawn in: its entry in `colors` (else the file's), times `color`.
    Color RegionColorOf(const std::string& region, Color base) const;
    void SetRegionColor(const std::string& region, Color c);

    // World matrices of every node, in the model's node order (parents first).
    void NodeMatrices(std::vector<Mat4>& out) const;
    // Skin matrices, one per joint: a joint's world matrix times its inverse bind matrix.
    void JointMatrices(std::vector<Mat4>& out) const;

    bool drawn() const { return isActiveAndEnabled() && asset_ != nullptr; }

private:
    const ModelAsset* asset_ = nullptr;
    std::vector<ObjectHandle> nodes_;
    mutable std::vector<Mat4> world_;  // scratch for JointMatrices
};

} // namespace pt
