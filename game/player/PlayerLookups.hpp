#pragma once
// Small lookups the kitten's components share: a sibling component that must be there, and the
// animation component of the kitten's model. A missing one is a content fault; it is named on the
// log once (not every frame) and the caller skips the step that needed it.
#include <string>
#include <string_view>

#include "engine/anim/ClipPlayer.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/Type.hpp"

namespace pt {

inline void ReportOnce(Log& log, std::string message) {
    if (!log.Has(message)) log.Error(std::move(message));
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
