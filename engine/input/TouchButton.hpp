#pragma once
// An on-screen button of the touch kit: holds the named button ("Jump", "Sprint", "Fire1", "Fire2",
// "Eating") while a finger is down on it, wherever the finger then slides.
#include <string>

#include "engine/ui/PointerTarget.hpp"
#include "engine/runtime/AssetRef.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class TouchButton : public PointerTarget {
public:
    InputButtonRef button = "Jump";  // checked against the input's buttons when the scene is read

    static void Describe(TypeBuilder<TouchButton>& t);

    bool held() const { return finger_ >= 0; }

    void OnCreate() override;
    void OnStart() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;
    void OnDisable() override;

private:
    int finger_ = -1;
    int Id();
    int id_ = -1;          // the button's id ...
    std::string idName_;   // ... for this name
};

} // namespace pt
