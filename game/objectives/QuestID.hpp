#pragma once
// One level's objective data in the quest tracker: the panel icons, and the lists whose lengths
// are the level's food, drink and kill goals (the objects themselves are never looked at).
#include <vector>

#include "engine/runtime/AssetRef.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

struct QuestID {
    SpriteRef FoodImage;                    // icon of panel 0
    std::vector<ObjectHandle> Food;         // one per food item to eat
    SpriteRef WaterImage;                   // icon of panel 1
    std::vector<ObjectHandle> Water;        // one per drink
    std::vector<SpriteRef> EnemiesImages;   // [0] icon of panel 2, [1] of panel 3
    std::vector<ObjectHandle> Enemies;      // one per kill, first counter
    std::vector<ObjectHandle> Enemies1;     // one per kill, second counter

    static void Describe(TypeBuilder<QuestID>& t);
};

} // namespace pt
