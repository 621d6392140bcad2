#pragma once
// The level's follow camera. It orbits the kitten under the look axes ("Mouse X", "Mouse Y"),
// sits behind and a little to the right of a pivot above the kitten, and turns the kitten to its
// own yaw whenever the movement axes are in use: the kitten's only steering, since it moves
// relative to its heading.
//
// Whatever solid stands between the kitten and the camera pulls the camera in, tagged or not:
// walls, furniture, the tall invisible bounds of a yard. Two casts look for it, one from the pivot
// and one from the kitten's back, low enough to meet a 1 m wall the pivot's line passes over.
// The camera comes in at once, in the frame the obstacle comes between, and eases back out once
// the way is clear again; close in, the view tips down to keep the kitten in the picture. Things
// that move about (loose boxes, balls, creatures) are looked through:
// pulling in for every ball that rolls past would make the view jump.
//
// Runs in the late update, after the kitten has moved, so the view never lags a frame. The orbit
// rate is per frame (factor 0.02), not per second: the look axes already give this frame's
// movement of the finger or mouse, which a longer frame makes larger by itself.
#include <optional>

#include "engine/physics/Physics.hpp"
#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class RPGCamera : public Component {
public:
    ObjectHandle target;        // the kitten's root
    float targetHeight = 1.2f;  // orbit pivot above the target, m
    float targetSide = -0.15f;  // sideways offset, as a fraction of distance (negative: camera to the right)
    float distance = 4;         // m
    float xSpeed = 250;         // yaw per unit of "Mouse X", per 50 frames
    float ySpeed = 120;         // pitch per unit of "Mouse Y", per 50 frames
    float yMinLimit = -10;      // degrees
    float yMaxLimit = 70;
    float x = 0;                // yaw, degrees; from the camera's placement at creation
    float y = 0;                // pitch
    std::optional<RaycastHit> hit;  // what holds the camera in this frame, if anything (its collider pointer cleared)

    static void Describe(TypeBuilder<RPGCamera>& t);

    void OnCreate() override;
    void OnLateUpdate() override;

    // Wraps once into -360..360 and clamps into [min, max].
    static float ClampAngle(float angle, float min, float max);

    // The camera's distance from the pivot now, m: `distance` in the open, less near obstacles.
    float currentDistance() const { return reach_ * distance; }

private:
    // The first solid from `from` toward `to`, for a sphere the size of the camera's near plane;
    // things that move about are passed through.
    std::optional<RaycastHit> FirstSolid(Vec3 from, Vec3 to);

    float reach_ = 1;  // the camera's place along its orbit line, 0 at the pivot, 1 at `distance`
};

} // namespace pt
