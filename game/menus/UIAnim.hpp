#pragma once
// Slides a panel and its buttons into place when a screen opens. The rectangles are laid out at
// their starting places; each one's home is anchored position (0, 0). The panel takes PanelTime;
// the buttons start together with it and each takes one second more than the one before, so they
// arrive one after another.
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class RectTransform;

class UIAnim : public Component {
public:
    float PanelTime = 1;   // seconds
    float ButtonTime = 1;  // seconds for the first button; keeps its raised value afterwards
    Ref<RectTransform> Panel;
    std::vector<Ref<RectTransform>> Button;

    static void Describe(TypeBuilder<UIAnim>& t);

    void OnStart() override;
};

} // namespace pt
