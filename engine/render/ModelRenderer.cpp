#include "engine/render/ModelRenderer.hpp"

#include "engine/render/ModelLibrary.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

void RegionColor::Describe(TypeBuilder<RegionColor>& t) {
    t.Field("region", &RegionColor::region);
    t.Field("color", &RegionColor::color);
}

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& t) {
    t.Field("model", &ModelRenderer::model);
    t.Field("color", &ModelRenderer::color);
    t.Field("colors", &ModelRenderer::colors);
}

void ModelRenderer::OnCreate() {
    std::string error;
    asset_ = scene().GetService<ModelLibrary>().Get(model.name, error);
    if (!asset_) {
        log().Error("ModelRenderer on '" + object().Path() + "': " + error);
        return;
    }
    const auto& nodes = asset_->data.nodes;
    nodes_.clear();
    nodes_.reserve(nodes.size());
    for (const ModelNode& n : nodes) {
        Object* parent = n.parent < 0 ? &object() : nodes_[static_cast<size_t>(n.parent)].Get();
        Object* made = nullptr;
        for (Object* c : parent->children())
            if (!c->removed() && c->name == n.name) made = c;
        if (!made) made = scene().CreateObject(n.name, parent);
        Transform& t = made->transform;
        t.localPosition = n.position;
        t.localRotation = n.rotation;
        t.localScale = n.scale;
        nodes_.push_back(made->handle());
    }
}

Object* ModelRenderer::node(size_t i) const { return i < nodes_.size() ? nodes_[i].Get() : nullptr; }

Color ModelRenderer::RegionColorOf(const std::string& region, Color base) const {
    Color c = base;
    for (const auto& r : colors)
        if (r.region == region) c = r.color;
    return {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
}

void ModelRenderer::SetRegionColor(const std::string& region, Color c) {
    for (auto& r : colors)
        if (r.region == region) {
            r.color = c;
            return;
        }
    colors.push_back({region, c});
}

void ModelRenderer::NodeMatrices(std::vector<Mat4>& out) const {
    out.resize(nodes_.size());
    if (!asset_) return;
    const Transform& root = transform();
    Mat4 rootWorld = Mat4::Compose(root.position(), root.rotation(), root.lossyScale());
    const auto& nodes = asset_->data.nodes;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Object* o = nodes_[i].Get();
        Mat4 local = o ? Mat4::Compose(o->transform.localPosition, o->transform.localRotation, o->transform.localScale)
                       : Mat4::Compose(nodes[i].position, nodes[i].rotation, nodes[i].scale);
        int p = nodes[i].parent;
        out[i] = (p < 0 ? rootWorld : out[static_cast<size_t>(p)]) * local;
    }
}

void ModelRenderer::JointMatrices(std::vector<Mat4>& out) const {
    NodeMatrices(world_);
    out.resize(asset_ ? asset_->data.joints.size() : 0);
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = world_[static_cast<size_t>(asset_->data.joints[j])] * asset_->data.inverseBind[j];
}

} // namespace pt
