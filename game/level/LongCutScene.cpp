/*
 * Binds the opening scene's sound, targets and cameras to their data names; none of them is marked
 * required.
 */
#include "game/level/LongCutScene.hpp"

#include "engine/render/Camera.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void LongCutScene::Describe(TypeBuilder<LongCutScene>& t) {
    t.Field("SoundToPlay", &LongCutScene::SoundToPlay);
    t.Field("Targets", &LongCutScene::Targets);
    t.Field("SceneCamera", &LongCutScene::SceneCamera);
}

} // namespace pt
