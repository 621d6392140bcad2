#pragma once
// Scene objects: a name, a tag, shown or hidden (through the hierarchy), a transform, a parent and
// ordered children, and components. Objects live in a Scene and are reached through handles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

class Object;
class Component;
struct TypeInfo;

// Position, rotation and scale relative to the parent object. World values are composed on
// demand (the hierarchy is shallow), so there is no cache to go stale.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    // A root object's are its local values, read inline: transforms are read every frame for
    // every body and collider.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    // Euler angles of the world rotation, degrees, each in (-180, 180].
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
    Vec3 lossyScale() const;
    // The world position, rotation and scale together, in one walk down from the root.
    void WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    // Turns the object about a world axis through a world point, moving and rotating it.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    // Points +Z at the target (tilting up or down as needed), +Y toward up.
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());

    Object& object() const { return *owner_; }

private:
    Vec3 PositionUnder(const Object& parent) const;
    Quat RotationUnder(const Object& parent) const;
    Object* owner_;
};

class Object {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    Scene& scene() const { return *scene_; }
    ObjectHandle handle() const { return ObjectHandle(*this); }

    // Shown or hidden. Hidden objects (or children of hidden ones) get no per-frame updates, no
    // zone events and take no part in casts.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }

    Object* parent() const { return parent_; }
    void SetParent(Object* parent, bool keepWorldPlacement = true);
    size_t childCount() const { return children_.size(); }
    // nullptr when there is no child at that index.
    Object* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Object*>& children() const { return children_; }
    // First child with this name, or a "/"-separated path of names below this object.
    Object* Find(std::string_view path) const;
    std::string Path() const;

    // Objects marked to be kept survive scene loads (root objects only: a child goes with its root).
    void KeepAcrossLoads();
    bool keptAcrossLoads() const { return kept_; }
    // Removed or marked for removal this frame.
    bool removed() const { return removed_; }
    // Its place in the scene's table of objects: Roots() lists root objects in this order.
    uint32_t slot() const { return index_; }
    // True when this object comes before other in a walk of the hierarchy (roots in Roots()
    // order, each followed by its children in order).
    bool ComesBefore(const Object& other) const;

    template <class T, class... Args>
    T* Add(Args&&... args);
    // First component of type T (or derived from it) on this object.
    template <class T>
    T* Get() const;
    template <class T>
    std::vector<T*> GetAll() const;
    // First T on this object or its descendants (depth first), shown or not.
    template <class T>
    T* GetInChildren() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs an operation by name on every component of this object that has it. Returns the number
    // of components that answered.
    int Call(std::string_view operation);

    // For the content reader: attach a component without running its creation hook, then run
    // the hook once every field of the scene has been filled in.
    Component* AttachUncreated(std::unique_ptr<Component> c, const TypeInfo* type);
    static void RunCreate(Component& c);

private:
    friend class Scene;
    friend class ObjectHandle;
    friend class Transform;
    void AttachComponent(std::unique_ptr<Component> c, const TypeInfo* type, bool runCreate);
    void RefreshActive(bool parentActive);

    Scene* scene_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool kept_ = false;
    bool removed_ = false;
    bool scheduled_ = false;  // has had delayed calls or routines (so removal must look for them)
};

inline Vec3 Transform::position() const { return owner_->parent_ ? PositionUnder(*owner_->parent_) : localPosition; }
inline Quat Transform::rotation() const { return owner_->parent_ ? RotationUnder(*owner_->parent_) : localRotation; }

} // namespace pt

#include "engine/runtime/Component.hpp"

namespace pt {

template <class T, class... Args>
T* Object::Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), nullptr, true);
    return raw;
}

template <class T>
T* Object::Get() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Object::GetInChildren() const {
    if (T* t = Get<T>()) return t;
    for (Object* ch : children_)
        if (T* t = ch->GetInChildren<T>()) return t;
    return nullptr;
}

template <class T>
Ref<T>::Ref(T* component) : object_(component ? ObjectHandle(&component->object()) : ObjectHandle{}), component_(component) {}

} // namespace pt
