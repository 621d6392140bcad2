#pragma once
// Handles to objects and components that turn empty when their target is removed. An object's
// slot carries a generation count; a handle keeps the generation it saw, so a removed (or reused)
// slot answers empty instead of dangling.
#include <cstdint>

namespace pt {

class Scene;
class Object;
class Component;

class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(Object* object);  // NOLINT: an object converts to its handle
    ObjectHandle(const Object& object) : ObjectHandle(const_cast<Object*>(&object)) {}

    Object* Get() const;
    Object* operator->() const { return Get(); }
    Object& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectHandle& o) const { return scene_ == o.scene_ && index_ == o.index_ && generation_ == o.generation_; }
    bool IsSet() const { return scene_ != nullptr; }
    void Reset() { *this = ObjectHandle{}; }

private:
    Scene* scene_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A component reference: valid while the object that holds the component exists.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: a component converts to its reference
    T* Get() const { return object_ ? component_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectHandle object() const { return object_; }
    void Reset() { *this = Ref{}; }
    bool operator==(const Ref& o) const { return object_ == o.object_ && component_ == o.component_; }

private:
    ObjectHandle object_;
    T* component_ = nullptr;
};

} // namespace pt
