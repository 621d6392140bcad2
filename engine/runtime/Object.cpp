/*
 * Implements the object tree: placement, visibility, parenting, lookup and the attachment of
 * components. World placement is composed from local values up the parent chain at each request,
 * whereas visibility is stored in every object and pushed down to its children when something
 * above changes. Components are bound to their object and registered with the scene before their
 * creation hook runs, and the enable and disable hooks fire only when the state differs from the
 * one last reported. Handles hold a slot and a generation, which the scene resolves back to an
 * object.
 */
#include "engine/runtime/Object.hpp"

#include <algorithm>

#include "engine/runtime/ObjectPath.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

// ---- Transform

Vec3 Transform::PositionUnder(const Object& parent) const {
    // The parent's whole pose in one walk: asking its position, rotation and scale one by one
    // would walk the chain again at every level above.
    Vec3 p, s;
    Quat q;
    parent.transform.WorldPose(p, q, s);
    // The local offset is scaled first, then rotated, then moved, the same order as
    // TransformPoint.
    return p + q * Scale(s, localPosition);
}

void Transform::WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
    // The chain up to the root, then composed from the root down, each step as position(),
    // rotation() and lossyScale() compose it, so the figures are the same to the last bit.
    constexpr int kChunk = 32;
    // Filled from this object upward, so chain[0] is the owner and the highest index is nearest
    // the root. In a tree 40 levels deep, it holds the lowest 32 and the recursive call composes
    // the 8 above them.
    const Object* chain[kChunk];
    int n = 0;
    const Object* above = owner_;
    for (; above && n < kChunk; above = above->parent_) chain[n++] = above;
    int i = n - 1;
    if (above) {
        above->transform.WorldPose(position, rotation, scale);  // a deeper tree: the part above first
    } else {
        // The root supplies the starting pose, and the decrement makes the loop below begin at its
        // child.
        const Transform& root = chain[i--]->transform;
        position = root.localPosition;
        rotation = root.localRotation;
        scale = root.localScale;
    }
    for (; i >= 0; --i) {
        const Transform& t = chain[i]->transform;
        // Position must be updated first, since it needs the parent's rotation and scale, which
        // the next two lines overwrite.
        position = position + rotation * Scale(scale, t.localPosition);
        rotation = (rotation * t.localRotation).Normalized();
        scale = Scale(scale, t.localScale);
    }
}

void Transform::SetPosition(Vec3 world) {
    const Object* p = owner_->parent_;
    if (!p) {
        localPosition = world;
        return;
    }
    localPosition = p->transform.InverseTransformPoint(world);
}

Quat Transform::RotationUnder(const Object& parent) const {
    return (parent.transform.rotation() * localRotation).Normalized();
}

void Transform::SetRotation(Quat world) {
    const Object* p = owner_->parent_;
    localRotation = p ? (p->transform.rotation().Inverse() * world).Normalized() : world.Normalized();
}

// Multiplies scales axis by axis and ignores rotation, so a parent stretched along X stretches the
// child's own X even when the child is turned.
Vec3 Transform::lossyScale() const {
    const Object* p = owner_->parent_;
    return p ? Scale(p->transform.lossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return position() + rotation() * Scale(lossyScale(), local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 d = rotation().Inverse() * (world - position());
    // An axis scaled to zero cannot be inverted and yields 0. With no rotation, a world offset of
    // (4, 3, 5) under scale (2, 1, 0) becomes (2, 3, 0).
    auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AxisAngle(axis, degrees);
    SetPosition(point + q * (position() - point));
    // Multiplying on the left applies the turn in world axes, after the rotation the object
    // already has.
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the current rotation is kept.
    if (d.LengthSquared() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

// ---- Object

Object::Object(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}
Object::~Object() = default;

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under a hidden parent only the object's own flag changes; the hooks wait until the parent is
    // shown.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::RefreshActive(bool parentActive) {
    // Removal counts as hiding, so a refresh after removed_ is set turns the object inactive
    // whatever its own flag says.
    bool now = activeSelf_ && parentActive && !removed_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        for (auto& c : components_) {
            bool a = c->isActiveAndEnabled();
            // Components not yet created are passed over here; RunCreate reports their first
            // activation after OnCreate. The new state is recorded before the hook, so a nested
            // refresh does not report it twice.
            if (c->created_ && a != c->wasActive_) {
                c->wasActive_ = a;
                scene_->Track(c.get());
                if (a) c->OnEnable(); else c->OnDisable();
            }
        }
    }
    for (Object* ch : children_) ch->RefreshActive(activeInHierarchy_);
}

void Object::SetParent(Object* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    // The world pose has to be read before parent_ changes, because it is computed through that
    // pointer.
    Vec3 wp = transform.position();
    Quat wr = transform.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Only position and rotation are preserved. The local scale stays as it was, so the world
    // scale follows the new parent.
    if (keepWorldPlacement) {
        transform.SetPosition(wp);
        transform.SetRotation(wr);
    }
    // Moving between a shown and a hidden parent can change visibility for the whole subtree; a
    // root counts as having a shown parent.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::Find(std::string_view path) const {
    return WalkObjectPath(
        const_cast<Object*>(this), path, [](Object* o) { return o->parent_; },
        [](Object* o, std::string_view name) -> Object* {
            for (Object* ch : o->children_)
                if (!ch->removed_ && ch->name == name) return ch;
            return nullptr;
        });
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

bool Object::ComesBefore(const Object& other) const {
    if (this == &other) return false;
    // Ancestor chains from the root down; the first place they part decides.
    constexpr int kDeepest = 64;
    const Object* a[kDeepest];
    const Object* b[kDeepest];
    int na = 0, nb = 0;
    for (const Object* o = this; o && na < kDeepest; o = o->parent_) a[na++] = o;
    for (const Object* o = &other; o && nb < kDeepest; o = o->parent_) b[nb++] = o;
    int i = na - 1, j = nb - 1;
    // The last entries are the roots; objects in different trees are ordered by their roots'
    // slots.
    if (a[i] != b[j]) return a[i]->index_ < b[j]->index_;
    while (i > 0 && j > 0 && a[i - 1] == b[j - 1]) --i, --j;
    if (i == 0) return true;   // this is an ancestor of other
    if (j == 0) return false;  // other is an ancestor of this
    // Here a[i] and b[j] are the same object, the deepest common ancestor, and the entries one
    // below differ. Whichever of those two children is listed first decides.
    const auto& kids = a[i]->children_;
    for (const Object* k : kids) {
        if (k == a[i - 1]) return true;
        if (k == b[j - 1]) return false;
    }
    return false;
}

void Object::KeepAcrossLoads() {
    // A child goes with its root, so keeping a child keeps its whole tree.
    Object* root = this;
    while (root->parent_) root = root->parent_;
    root->kept_ = true;
}

void Object::AttachComponent(std::unique_ptr<Component> c, const TypeInfo* type, bool runCreate) {
    Component* raw = c.get();
    raw->object_ = this;
    // Add passes no type, so it is looked up from the component's dynamic class.
    raw->type_ = type ? type : scene_->registry().Find(typeid(*raw));
    components_.push_back(std::move(c));
    scene_->RegisterComponent(raw);
    if (runCreate) RunCreate(*raw);
}

Component* Object::AttachUncreated(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    AttachComponent(std::move(c), type, false);
    return raw;
}

void Object::RunCreate(Component& c) {
    if (c.created_) return;
    // Marked before the hook runs, so a nested call cannot create the component twice.
    c.created_ = true;
    c.OnCreate();
    // If OnCreate itself caused a refresh that already reported the component active, wasActive_
    // prevents a second OnEnable. On a hidden object, OnEnable is left to RefreshActive.
    if (c.isActiveAndEnabled() && !c.wasActive_) {
        c.wasActive_ = true;
        c.scene().Track(&c);
        c.OnEnable();
    }
}

int Object::Call(std::string_view operation) {
    int n = 0;
    for (auto& c : components_) {
        if (!c->type_ || !c->type_->FindOperation(operation)) continue;
        c->Call(operation);
        // Counts components whose type lists the operation, whatever the call returns.
        ++n;
    }
    return n;
}

// ---- handles

ObjectHandle::ObjectHandle(Object* object) {
    if (object) {
        scene_ = object->scene_;
        index_ = object->index_;
        generation_ = object->generation_;
    }
}

Object* ObjectHandle::Get() const {
    return scene_ ? scene_->Resolve(index_, generation_) : nullptr;
}

} // namespace pt
