#pragma once
// Reveals a hidden mesh, with a sound, a set time after it starts (a gift that appears, a nest
// that is finished). The sound plays on this object's audio source.
#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class OnMesh : public Component {
public:
    ObjectHandle Target;   // carries the mesh renderer to enable
    SoundRef MeshOnSound;
    float WaitTime = 0;    // seconds of game time from start to the reveal

    static void Describe(TypeBuilder<OnMesh>& t);

    void OnStart() override;

    void OnTargetMesh();
};

} // namespace pt
