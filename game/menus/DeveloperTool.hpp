#pragma once
// Marks a developer's tool in a scene (the shop's and the level selector's store resets): its
// object is hidden from the player, shown only when the game runs with --developer.
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class DeveloperTool : public Component {
public:
    static void Describe(TypeBuilder<DeveloperTool>& t);
    void OnCreate() override;
};

} // namespace pt
