/*
 * Builds an object for each node of a glTF model, keeps attached objects moving with its joints,
 * and works out the colours and matrices it is drawn with. OnCreate gets the model from
 * ModelLibrary, makes or adopts the node objects, sets them to rest, and from that rest pose
 * records the followers and the chain of nodes they need. From then on the node objects'
 * transforms hold the live pose: OnLateUpdate, AtRest and the matrix methods read them afresh at
 * each call. nodes_ runs parallel to the asset's node list, and the pose and matrix loops rely on
 * a parent standing before its children there.
 */
#include "engine/render/ModelRenderer.hpp"

#include "engine/render/ModelLibrary.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

void RegionColor::Describe(TypeBuilder<RegionColor>& t) {
    t.Field("region", &RegionColor::region);
    t.Field("color", &RegionColor::color);
}

void JointAttachment::Describe(TypeBuilder<JointAttachment>& t) {
    t.Field("object", &JointAttachment::object);
    t.Field("joint", &JointAttachment::joint);
}

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& t) {
    t.Field("model", &ModelRenderer::model);
    t.Field("color", &ModelRenderer::color);
    t.Field("colors", &ModelRenderer::colors);
    t.Field("coat", &ModelRenderer::coat);
    t.Field("coatRegion", &ModelRenderer::coatRegion);
    t.Field("attach", &ModelRenderer::attach);
}

namespace {

// Places a point given in a parent's space into the space around that parent: scaled first, then
// turned, then moved. The scale is one number, so these poses carry uniform scales only.
struct PoseMath {
    static Vec3 Apply(Vec3 p, Quat q, float s, Vec3 x) { return p + q * (x * s); }
};

} // namespace

// Walks the nodes in ascending order, so a parent's entry in `out` is complete before a child
// builds on it. `out` has room for every node even with `only`, and stays indexed by node number;
// entries outside the list may be left from an earlier call and must not be read.
void ModelRenderer::NodePoses(std::vector<Pose>& out, const std::vector<int>* only) const {
    const auto& nodes = asset_->data.nodes;
    out.resize(nodes.size());
    const size_t count = only ? only->size() : nodes.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = only ? static_cast<size_t>((*only)[k]) : k;
        const Object* o = nodes_[i].Get();
        // A node whose object has been removed falls back to its rest placement from the file, so
        // the nodes below it still get a pose.
        Vec3 lp = o ? o->transform.localPosition : nodes[i].position;
        Quat lq = o ? o->transform.localRotation : nodes[i].rotation;
        float ls = o ? o->transform.localScale.x : nodes[i].scale.x;
        int p = nodes[i].parent;
        if (p < 0) {
            out[i] = {lp, lq, ls};
        } else {
            const Pose& pp = out[static_cast<size_t>(p)];
            out[i] = {PoseMath::Apply(pp.position, pp.rotation, pp.scale, lp), (pp.rotation * lq).Normalized(), pp.scale * ls};
        }
    }
}

// The model's own object is left out of the chain, so the result is in its space and does not
// change when the whole model moves.
ModelRenderer::Pose ModelRenderer::PoseInModel(const Object& o) const {
    // Up the chain to the model's object, composing local placements.
    Pose pose{o.transform.localPosition, o.transform.localRotation, o.transform.localScale.x};
    for (const Object* p = o.parent(); p && p != &object(); p = p->parent()) {
        const Transform& t = p->transform;
        pose = {PoseMath::Apply(t.localPosition, t.localRotation, t.localScale.x, pose.position),
                (t.localRotation * pose.rotation).Normalized(), t.localScale.x * pose.scale};
    }
    return pose;
}

void ModelRenderer::OnEnable() { scene().renderer().Join(*this); }
void ModelRenderer::OnDisable() { scene().renderer().Leave(*this); }

void ModelRenderer::OnLateUpdate() {
    if (!asset_ || followers_.empty()) {
        Component::OnLateUpdate();  // nothing follows a joint: no late update from now on
        return;
    }
    // Only the joints followed and the nodes above them: a hat needs the head's chain, not the tail's.
    NodePoses(poses_, &followedChain_);
    for (const Follower& f : followers_) {
        Object* o = f.object.Get();
        if (!o) continue;
        // This entry is fresh because followedChain_ holds every followed joint.
        const Pose& now = poses_[static_cast<size_t>(f.joint)];
        // The joint's move since rest, in the model's space, applied to where the object sat at
        // rest; then taken back into the object's parent's space (which does not move).
        Quat turn = (now.rotation * f.jointRest.rotation.Inverse()).Normalized();
        // A joint at rest scale 0 gives no ratio, so the object's offset then keeps its length.
        float grow = f.jointRest.scale > 0 ? now.scale / f.jointRest.scale : 1;
        Vec3 restInModel = PoseMath::Apply(f.parentRest.position, f.parentRest.rotation, f.parentRest.scale, f.rest.position);
        Quat restRotInModel = f.parentRest.rotation * f.rest.rotation;
        // The offset from joint to object at rest is turned and stretched, then laid at the
        // joint's present place. With a joint at height 1 and a hat at 1.2, a joint that rises to
        // 1.5 without turning puts the hat at 1.7.
        Vec3 at = now.position + turn * ((restInModel - f.jointRest.position) * grow);
        Quat rot = turn * restRotInModel;
        Quat parentInv = f.parentRest.rotation.Inverse();
        // Only position and rotation are written. The object keeps its own scale: a growing joint
        // moves it further out but does not enlarge it.
        o->transform.localPosition = parentInv * ((at - f.parentRest.position) * (1 / f.parentRest.scale));
        o->transform.localRotation = (parentInv * rot).Normalized();
    }
}

// The steps depend on their order: the node objects must exist and sit at rest before NodePoses
// can measure the rest pose, and the followers must be known before their chain is gathered.
// Without a model it stops early, leaving asset_ null, which the other methods check for.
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
    // A skinned model's joints are worked out in world_ at each draw: its room is made now.
    if (!asset_->data.joints.empty()) world_.reserve(nodes.size());
    for (const ModelNode& n : nodes) {
        // The parent's handle is already in nodes_, as parents come first; a root node goes
        // directly under the model's object.
        Object* parent = n.parent < 0 ? &object() : nodes_[static_cast<size_t>(n.parent)].Get();
        Object* made = nullptr;
        for (Object* c : parent->children())
            if (!c->removed() && c->name == n.name) made = c;
        if (!made) made = scene().CreateObject(n.name, parent);
        Transform& t = made->transform;
        // An object that content put at this path is moved to the file's rest placement as well,
        // so any placement content gave it is replaced.
        t.localPosition = n.position;
        t.localRotation = n.rotation;
        t.localScale = n.scale;
        nodes_.push_back(made->handle());
    }
    // The followers remember how they sat at rest, before any clip moves a joint.
    followers_.clear();
    std::vector<Pose> rest;
    NodePoses(rest);
    for (size_t i = 0; i < attach.size(); ++i) {
        const JointAttachment& a = attach[i];
        Object* o = a.object.Get();
        int joint = asset_->data.FindNode(a.joint);
        std::string where = "ModelRenderer on '" + object().Path() + "': attach[" + std::to_string(i) + "]";
        // A bad attachment is reported and skipped; the ones after it are still set up.
        if (!o) {
            log().Error(where + ".object names no object");
            continue;
        }
        if (joint < 0) {
            log().Error(where + ".joint: model '" + model.name + "' has no node '" + a.joint + "'");
            continue;
        }
        Follower f;
        f.object = o->handle();
        f.joint = joint;
        f.rest = {o->transform.localPosition, o->transform.localRotation, o->transform.localScale.x};
        f.jointRest = rest[static_cast<size_t>(joint)];
        // For an object directly under the model's object, the parent's space is the model's
        // space, so the identity pose serves.
        f.parentRest = o->parent() && o->parent() != &object() ? PoseInModel(*o->parent()) : Pose{};
        followers_.push_back(f);
    }
    // Marks each followed joint and its ancestors. A climb ends at a node already marked, since
    // everything above that one was marked before: two joints below one neck climb from the neck
    // only once.
    std::vector<bool> followed(nodes.size(), false);
    for (const Follower& f : followers_)
        for (int n = f.joint; n >= 0 && !followed[static_cast<size_t>(n)]; n = nodes[static_cast<size_t>(n)].parent)
            followed[static_cast<size_t>(n)] = true;
    // Gathered by rising index, which keeps each parent ahead of its children as NodePoses needs.
    followedChain_.clear();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (followed[i]) followedChain_.push_back(static_cast<int>(i));
}

Object* ModelRenderer::node(size_t i) const { return i < nodes_.size() ? nodes_[i].Get() : nullptr; }

// The whole list is searched, so of two entries for one region the later counts.
Color ModelRenderer::RegionPaint(const std::string& region, Color base) const {
    Color c = base;
    for (const auto& r : colors)
        if (r.region == region) c = r.color;
    return c;
}

// Alpha is multiplied too: a paint of 0.8 under a `color` of 0.5 comes out as 0.4 in any channel.
Color ModelRenderer::RegionColorOf(const std::string& region, Color base) const {
    Color c = RegionPaint(region, base);
    return {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
}

// Compares exactly, with no tolerance, so the smallest move of a node counts. Moving the model's
// own object does not, because only local placements are compared.
bool ModelRenderer::AtRest() const {
    if (!asset_) return false;
    const auto& nodes = asset_->data.nodes;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Object* o = nodes_[i].Get();
        if (!o) return false;
        const Transform& t = o->transform;
        if (t.localPosition != nodes[i].position || t.localRotation != nodes[i].rotation || t.localScale != nodes[i].scale) return false;
    }
    return true;
}

void ModelRenderer::SetRegionColor(const std::string& region, Color c) {
    for (auto& r : colors)
        if (r.region == region) {
            r.color = c;
            return;
        }
    colors.push_back({region, c});
}

// Unlike NodePoses, this starts from the model object's world placement and keeps all three scale
// axes.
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

// Refills world_ on each call, then picks from it by joint. `joints` gives each joint's node
// index, and inverseBind is read in joint order, not node order. With no model the result is
// empty.
void ModelRenderer::JointMatrices(std::vector<Mat4>& out) const {
    NodeMatrices(world_);
    out.resize(asset_ ? asset_->data.joints.size() : 0);
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = world_[static_cast<size_t>(asset_->data.joints[j])] * asset_->data.inverseBind[j];
}

} // namespace pt
