#pragma once
// Records a finished level: the level key names the next level to play, and the highest unlocked
// level rises to it (never falls). It sits on the level controller's object, which calls it when a
// level is completed and, with the won level's id - 1, when the won level is played again.
#include <string>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

class CLProgress : public Component {
public:
    static void Describe(TypeBuilder<CLProgress>& t);

    // Writes key = currentLevel + 1, and raises "SavedLevel" to it when that is higher.
    void UpdateLevel(std::string key, int currentLevel);
};

} // namespace pt
