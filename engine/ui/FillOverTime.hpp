#pragma once
// Fills the Image on its object from `from` to `to` over `seconds` of game time from its start,
// evenly: a loading bar that fills over the wait it stands for. It stands still at time scale 0
// and keeps `to` once it is full.
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class Image;

class FillOverTime final : public Component {
public:
    float from = 0;
    float to = 1;
    float seconds = 1;

    static void Describe(TypeBuilder<FillOverTime>& t);

    void OnStart() override;
    void OnUpdate() override;

    float elapsed() const { return elapsed_; }

private:
    void Apply();
    Image* image_ = nullptr;
    float elapsed_ = 0;
};

} // namespace pt
