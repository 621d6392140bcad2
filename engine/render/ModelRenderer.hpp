#pragma once
// Draws a glTF model (content/models/<name>.json, see ModelLibrary.hpp) at its object. When the
// component is made, each node of the model becomes a child object along the file's node paths
// ("RootNode/CatArmature/Bone/Bone.001"), in its rest pose; an object that content already put
// at such a path is used as it is (a hat under the head joint keeps its own components). Clip
// players and animators on the same object then move the joints by path, and the skin follows
// them, headless too: only the drawing needs a GPU.
//
// `coat` dresses one region (`coatRegion`) in a material: its colour and texture, laid on with the
// model's texture coordinates (a model whose file has none gets them from its description).
// `attach` makes plain objects under the model follow a joint: a hat holder under "Head" moves
// and turns with the head joint as it did at rest, so content places it in the model's own
// metres rather than in a joint's units. List this component after the clip player or
// animator, so its late update sees this frame's pose.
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

struct JointAttachment {
    ObjectHandle object;  // a child (or deeper) of the model's object
    std::string joint;    // a node path of the model
    static void Describe(TypeBuilder<JointAttachment>& t);
};

class ModelRenderer : public Component {
public:
    ModelRef model;
    Color color = Color::White();     // multiplies every region
    std::vector<RegionColor> colors;  // per region, over the model's own colours
    MaterialRef coat;                 // drawn on coatRegion; empty: the region keeps its colour
    std::string coatRegion;
    std::vector<JointAttachment> attach;

    static void Describe(TypeBuilder<ModelRenderer>& t);
    void OnCreate() override;
    void OnLateUpdate() override;
    // In the renderer's draw list while enabled on a shown object.
    void OnEnable() override;
    void OnDisable() override;
    void SetCoat(MaterialRef material) { coat = std::move(material); }

    // The model, or nullptr when its name could not be used (said on the log at creation).
    const ModelAsset* asset() const { return asset_; }
    // The object standing for node i of the model (nullptr once removed).
    Object* node(size_t i) const;
    // The colour a region is painted: its entry in `colors`, else the file's (base).
    Color RegionPaint(const std::string& region, Color base) const;
    // The colour a region is drawn in: its paint times `color`.
    Color RegionColorOf(const std::string& region, Color base) const;
    void SetRegionColor(const std::string& region, Color c);

    // True while every node's object is there and sits where the file puts it at rest: nothing
    // has moved a part, so the model can be drawn as one piece.
    bool AtRest() const;
    // World matrices of every node, in the model's node order (parents first).
    void NodeMatrices(std::vector<Mat4>& out) const;
    // Skin matrices, one per joint: a joint's world matrix times its inverse bind matrix.
    void JointMatrices(std::vector<Mat4>& out) const;

    bool drawn() const { return isActiveAndEnabled() && asset_ != nullptr; }

private:
    template <class>
    friend class DrawSet;
    int drawSlot_ = -1;
    struct Pose {
        Vec3 position{};
        Quat rotation{};
        float scale = 1;
    };
    struct Follower {
        ObjectHandle object;
        int joint = -1;
        Pose rest;       // the object's placement under its parent at rest
        Pose jointRest;  // the joint's placement in the model's space at rest
        Pose parentRest; // the object's parent in the model's space at rest
    };
    // Node placements in the model object's own space (uniform scales, as the models ship); with
    // `only`, just those nodes (ascending, each with its parent listed), the others left as they were.
    void NodePoses(std::vector<Pose>& out, const std::vector<int>* only = nullptr) const;
    Pose PoseInModel(const Object& o) const;

    const ModelAsset* asset_ = nullptr;
    std::vector<Follower> followers_;
    std::vector<int> followedChain_;  // the followed joints and every node above them, ascending
    mutable std::vector<Pose> poses_;
    std::vector<ObjectHandle> nodes_;
    mutable std::vector<Mat4> world_;  // scratch for JointMatrices
};

} // namespace pt
