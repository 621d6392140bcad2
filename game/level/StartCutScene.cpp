/*
 * Binds the briefing pan's fields by name: both points are required, while time and speed have
 * defaults of 3 and 2.
 */
#include "game/level/StartCutScene.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void StartCutScene::Describe(TypeBuilder<StartCutScene>& t) {
    t.Field("StartPoint", &StartCutScene::StartPoint).Required();
    t.Field("TargetPoint", &StartCutScene::TargetPoint).Required();
    t.Field("TimeOfScene", &StartCutScene::TimeOfScene);
    t.Field("camspeed", &StartCutScene::camspeed);
}

} // namespace pt
