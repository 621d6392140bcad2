#pragma once
// Answers the "Eating" button with a short gesture: the movement stick hides, the model plays its
// jump clip over the walk, and the stick comes back 3 s later. Eating is counted elsewhere (by the
// route checkpoints); this is only the kitten's gesture.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class PlayerController : public Component {
public:
    ObjectHandle GameManage;  // the object of the level controller

    static void Describe(TypeBuilder<PlayerController>& t);

    void OnUpdate() override;

    void Eating();
};

} // namespace pt
