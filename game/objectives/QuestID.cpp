/*
 * Binds the fields of one level's objective record to names, so that the entries of QuestGame's
 * QID can be filled from data.
 */
#include "game/objectives/QuestID.hpp"

#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void QuestID::Describe(TypeBuilder<QuestID>& t) {
    t.Field("FoodImage", &QuestID::FoodImage);
    t.Field("Food", &QuestID::Food);
    t.Field("WaterImage", &QuestID::WaterImage);
    t.Field("Water", &QuestID::Water);
    t.Field("EnemiesImages", &QuestID::EnemiesImages);
    t.Field("Enemies", &QuestID::Enemies);
    t.Field("Enemies1", &QuestID::Enemies1);
}

} // namespace pt
