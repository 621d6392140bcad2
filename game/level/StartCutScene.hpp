#pragma once
// The briefing camera pan of one level: where the briefing camera starts, the point it glides
// toward, how fast, and when the briefing box opens.
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

struct StartCutScene {
    ObjectHandle StartPoint;   // placement the briefing camera starts at, with its facing
    ObjectHandle TargetPoint;  // placement the camera moves toward; its facing is not taken
    float TimeOfScene = 3;     // seconds from the pan's start until the briefing box opens
    float camspeed = 2;        // metres per second

    static void Describe(TypeBuilder<StartCutScene>& t);
};

} // namespace pt
