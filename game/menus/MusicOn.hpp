#pragma once
// The menu music's object, kept alive across scene loads. The first one made registers itself and
// survives; the copy its scene brings each time that scene is loaded again removes its own object
// at once, before the copy's audio source can start, so the music plays on without a restart and
// there is only ever one.
//
// The music itself (clip, looping, playing on load) is the object's audio source, from content;
// MusicOn goes before it on the object, so a copy is gone before its source is switched on.
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class MusicOn : public Component {
public:
    // The surviving music component; empty until the first is made and after it is removed.
    static MusicOn* instance;
    static MusicOn* Instance() { return instance; }

    static void Describe(TypeBuilder<MusicOn>& t);

    void OnCreate() override;
    void OnRemove() override;
};

} // namespace pt
