#pragma once
// A cat model that stands for the level's kitten outside its own body (the kitten in the basket
// of level 0's opening, before it falls out as the kitten the player steers) and so wears the
// kitten's looks: its coat and the hat and socks shown on it. The model needs the kitten's hat and
// paw holders at the same paths (KittenHats, KittenSocks).
//
// It copies them once, at its first update: every start of a frame comes before its updates, so
// by then PlayerActive has dressed the kitten, however early in the level the model is shown.
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class LooksLikeKitten : public Component {
public:
    ObjectHandle Kitten;  // the kitten's model, the one PlayerActive dresses

    static void Describe(TypeBuilder<LooksLikeKitten>& t);

    void OnUpdate() override;

private:
    bool dressed_ = false;
};

} // namespace pt
