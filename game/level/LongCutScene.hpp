#pragma once
// The opening scene of one level: the actors and props it shows and hides (Targets), the scene
// cameras it switches between (SceneCamera, entries 0 and 1) and the sound it plays. Which entry
// plays which role is fixed per level by the opening routine (GameManager::f_LongStartScene).
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Camera;

struct LongCutScene {
    SoundRef SoundToPlay;
    std::vector<ObjectHandle> Targets;
    std::vector<Ref<Camera>> SceneCamera;

    static void Describe(TypeBuilder<LongCutScene>& t);
};

} // namespace pt
