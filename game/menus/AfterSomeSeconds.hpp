#pragma once
// Removes its object 2 s of game time after it starts (a hint that shows for a moment). The wait
// stands still while the game is paused.
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class AfterSomeSeconds : public Component {
public:
    static constexpr float kSeconds = 2;

    static void Describe(TypeBuilder<AfterSomeSeconds>& t);

    void OnStart() override;
};

} // namespace pt
