#pragma once
// Small lookups the kitten's components share: a sibling component that must be there, the
// animation component of the kitten's model, and the kitten's looks worn by another model. A missing one is a content fault; it is named on the
// log once (not every frame) and the caller skips the step that needed it.
#include <string>
#include <string_view>

#include "engine/anim/ClipPlayer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

inline void ReportOnce(Log& log, std::string message) {
    if (!log.Has(message)) log.Error(std::move(message));
}

// The kitten's coat: the coat region of a model kitten's ModelRenderer, or a built kitten's body
// renderer (its model's child kBodyChild). Both the level and the shop's turntable dress it so.
constexpr size_t kKittenBodyChild = 6;

inline bool HasKittenCoat(const Object& model) {
    if (model.Get<ModelRenderer>()) return true;
    const Object* body = model.child(kKittenBodyChild);
    return body && body->Get<MeshRenderer>();
}

inline void SetKittenCoat(Object& model, const MaterialRef& coat) {
    if (auto* mr = model.Get<ModelRenderer>()) {
        mr->SetCoat(coat);
    } else if (Object* body = model.child(kKittenBodyChild)) {
        if (auto* renderer = body->Get<MeshRenderer>()) renderer->SetMaterial(coat);
    }
}

inline std::string KittenCoatOf(const Object& model) {
    if (auto* mr = model.Get<ModelRenderer>()) return mr->coat.name;
    const Object* body = model.child(kKittenBodyChild);
    const MeshRenderer* renderer = body ? body->Get<MeshRenderer>() : nullptr;
    return renderer ? renderer->material().name : std::string();
}

// Each object under `to` that `from` has at the same path is shown or hidden as its twin is.
inline void ShowAsTwin(const Object& from, Object& to) {
    for (Object* child : to.children()) {
        const Object* twin = nullptr;
        for (const Object* c : from.children())
            if (!c->removed() && c->name == child->name) twin = c;
        if (!twin) continue;
        child->SetActive(twin->activeSelf());
        ShowAsTwin(*twin, *child);
    }
}

// Another cat model (the dead body, the kitten in level 0's basket) wears what the kitten's model
// wears: its coat, and whichever hats and sock pieces are shown. The two models have their hat
// and paw holders at the same paths, so a look is matched by its path.
inline void WearTheKittensLooks(const ModelRenderer& kitten, ModelRenderer& other) {
    if (kitten.coat) other.SetCoat(kitten.coat);
    ShowAsTwin(kitten.object(), other.object());
}

template <class T>
std::string_view TypeNameOf() {
    const TypeInfo* t = ComponentRegistry::Default().Find(typeid(T));
    return t ? std::string_view(t->name) : std::string_view("a required component");
}

// The T on the same object as `self`, or nullptr and a log line naming the object.
template <class T>
T* RequireSibling(const Component& self, std::string_view who) {
    T* found = self.object().Get<T>();
    if (!found)
        ReportOnce(self.log(), std::string(who) + " on '" + self.object().Path() + "' needs a " +
                                                    std::string(TypeNameOf<T>()) + " on the same object");
    return found;
}

// The T on the kitten's model, or nullptr and a log line naming the model.
template <class T>
T* ModelPart(const Object& model, std::string_view who, Log& log) {
    T* found = model.Get<T>();
    if (!found)
        ReportOnce(log, std::string(who) + ": the model '" + model.Path() + "' has no " + std::string(TypeNameOf<T>()));
    return found;
}

// A one-shot clip over the locomotion clips: its layer is set before it plays, because playing a
// clip stops the others of its layer, and the walk or run of layer 0 must carry on beneath it.
inline void PlayOverLocomotion(ClipPlayer& clips, std::string_view clip) {
    clips.SetLayer(clip, 1);
    clips.Play(clip);
}

} // namespace pt
